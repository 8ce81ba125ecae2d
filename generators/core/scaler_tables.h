// The two scaler files as data: what each file is called and labelled, which routine heights it
// has, and what every entry of its jump table holds. The generators write their text from this
// model and nothing else; the harness, the report and the tests read the same facts here.
#ifndef KORRIN_GENERATORS_CORE_SCALER_TABLES_H
#define KORRIN_GENERATORS_CORE_SCALER_TABLES_H

#include <cstddef>

#include "scaler_kind.h"
#include "scaler_layout.h"

// One generated file as the engine and every reader of it see it.
struct ScalerFileDescription {
  ScalerKind kind;
  const char* name;            // "opaque" or "transparent"
  const char* program;         // the generator that writes it, as its command is named
  const char* banner_name;     // the same as the banner names it: "Brenwick", "Talvorn"
  const char* file_name;       // the name the build gives the generated file of the standard
                               // layout (FileNameOf in scaler_readers.h: of either)
  const char* table_label;     // the jump table's label
  const char* routine_prefix;  // a routine's label is this prefix and its height in three digits
  const char* height_macro;    // the macro that states the largest usable height
  int height_macro_value;
  int last_entry_height;  // the table has an entry for every even height from 2 to this
  bool masked;            // the routines take a mask in %d3 besides the colour bits in %d0
};

extern const ScalerFileDescription kOpaqueFile;
extern const ScalerFileDescription kTransparentFile;

const ScalerFileDescription& DescriptionOf(ScalerKind kind);

// The layout of every jump table: one 16-byte entry per even height, two stubs of 8 bytes each
// (a 4-byte set-up and a 4-byte jmp d16(%pc) into the routine).
constexpr int kFirstEntryHeight = 2;
constexpr int kStubBytes = 8;
constexpr int kEntryBytes = 2 * kStubBytes;
constexpr int kStubSetUpBytes = 4;

int EntryCount(const ScalerFileDescription& file);
// Bytes from the table's label to the given stub (1 or 2) of the entry of an entry height.
int StubOffset(int entry_height, int stub);

// A routine's label, "__scale046" or "__tr_scale118", into `label` (at least 16 bytes).
void FormatRoutineLabel(char* label, std::size_t size, const ScalerFileDescription& file,
                        int routine_height);

// The first stub: routines up to VIEW_ROWS tall start their pass further on.
struct FirstStub {
  bool advances;      // adda.w #advance_bytes,%a0; otherwise two nops
  int advance_bytes;  // 96 - routine height; 0 at 96 (still an adda.w)
};

// The second stub's set-up, chosen by the clip shift c.
enum class SecondStubForm {
  kNone,             // two nops: nothing changes (c of 0 or less, or 32 or more)
  kShiftRight,       // opaque, c 1-8: lsr.l #c,%d0
  kSwapRotateLeft,   // opaque, c 9-15: swap %d0, rol.l #16-c,%d0 (a rotation right by c)
  kSwap,             // opaque, c 16: swap %d0
  kSwapRotateRight,  // opaque, c 17-23: swap %d0, ror.l #c-16,%d0
  kRotateLeft,       // opaque, c 24-31: rol.l #32-c,%d0
  kShiftBothRight,   // transparent, c 1-8: lsr.l #c of %d0 and of %d3
  kInvalid,          // transparent, c 9-31: no 4-byte form; the file gets a line the assembler
                     // rejects
};

struct SecondStub {
  SecondStubForm form;
  int immediate;  // the count of the form's shift or rotation: c, 16 - c, c - 16 or 32 - c; 0
                  // for forms without one
};

FirstStub FirstStubOf(int routine_height);
SecondStub SecondStubOf(ScalerKind kind, int clip_shift);

struct TableEntry {
  int entry_height;
  int routine_height;  // the routine the entry jumps to; the whole entry is written from it
  int clip_shift;      // ClipShift of the routine height, never of the entry height
  FirstStub first;
  SecondStub second;
};

// Fixed arrays rather than containers: the programs use the C library only (text_out.h).
constexpr int kMaxTableEntries = 85;

// The entry of a routine height written with a given clip shift (any value: the writers take
// one that no built-in height has, too); its entry height is the routine height.
TableEntry EntryOf(ScalerKind kind, int routine_height, int clip_shift);

struct ScalerTable {
  ScalerKind kind;
  int routine_count;
  int routine_heights[kMaxTableEntries];  // ascending
  int entry_count;
  TableEntry entries[kMaxTableEntries];  // entry heights 2, 4, ... in order
};

ScalerTable BuildScalerTable(ScalerKind kind);

// The routine-height schedule, the one statement of it: from `from` on, a routine every `step`
// rows, each serving step / 2 consecutive entry heights (its own and the ones up to the next
// routine height), until the table's last entry height.
struct RoutineBand {
  int from;
  int step;
};

struct RoutineSchedule {
  const RoutineBand* bands;  // ascending `from`, the first at kFirstEntryHeight
  int count;
};

RoutineSchedule RoutineScheduleOf(ScalerKind kind);

// The table of a file from a schedule. BuildScalerTable is this with the built-in schedule; a
// file record or band that breaks a bound of the table (kMaxTableEntries, the last entry height,
// the bands' grid) stops the program with a message naming it, before any entry is made.
ScalerTable BuildScalerTableFrom(const ScalerFileDescription& file,
                                 const RoutineSchedule& schedule);

// The routine height that serves an entry height.
int RoutineOfEntry(ScalerKind kind, int entry_height);

#endif  // KORRIN_GENERATORS_CORE_SCALER_TABLES_H
