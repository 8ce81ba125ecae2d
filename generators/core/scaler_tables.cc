#include "scaler_tables.h"

#include <cstdio>

#include "scale_walk.h"

const ScalerFileDescription kOpaqueFile = {
    ScalerKind::kOpaque, "opaque",      "brenwick", "opaque_scalers.c", "ScalerJumpTable",
    "__scale",           "CLIP_HEIGHT", 168,        170,                false};

const ScalerFileDescription kTransparentFile = {
    ScalerKind::kTransparent, "transparent",       "talvorn", "transparent_scalers.c",
    "TransScalerJumpTable",   "__tr_scale",        "TRANS_CLIP_HEIGHT", 118,
    120,                      true};

const ScalerFileDescription& DescriptionOf(ScalerKind kind) {
  return kind == ScalerKind::kOpaque ? kOpaqueFile : kTransparentFile;
}

namespace {

// The routine-height schedule, the one statement of it: from `from` on, a routine every `step`
// rows, each serving step / 2 consecutive entry heights (its own and the ones up to the next
// routine height), until the table's last entry height.
struct RoutineBand {
  int from;
  int step;
};

struct Schedule {
  const RoutineBand* bands;
  int count;
};

// Opaque: every even height to 108, every 4th to 126, every 6th from 130 to 166.
constexpr RoutineBand kOpaqueBands[] = {{2, 2}, {110, 4}, {130, 6}};
// Transparent: every even height to 28, every 4th from 30 to 118.
constexpr RoutineBand kTransparentBands[] = {{2, 2}, {30, 4}};

Schedule ScheduleOf(ScalerKind kind) {
  if (kind == ScalerKind::kOpaque) return Schedule{kOpaqueBands, 3};
  return Schedule{kTransparentBands, 2};
}

const RoutineBand& BandOf(ScalerKind kind, int height) {
  const Schedule schedule = ScheduleOf(kind);
  const RoutineBand* band = &schedule.bands[0];
  for (int i = 1; i < schedule.count; ++i) {
    if (height >= schedule.bands[i].from) band = &schedule.bands[i];
  }
  return *band;
}

}  // namespace

int EntryCount(const ScalerFileDescription& file) {
  return (file.last_entry_height - kFirstEntryHeight) / 2 + 1;
}

int StubOffset(int entry_height, int stub) {
  return (entry_height - kFirstEntryHeight) / 2 * kEntryBytes + (stub - 1) * kStubBytes;
}

void FormatRoutineLabel(char* label, std::size_t size, const ScalerFileDescription& file,
                        int routine_height) {
  std::snprintf(label, size, "%s%03d", file.routine_prefix, routine_height);
}

int RoutineOfEntry(ScalerKind kind, int entry_height) {
  const RoutineBand& band = BandOf(kind, entry_height);
  return band.from + (entry_height - band.from) / band.step * band.step;
}

FirstStub FirstStubOf(int routine_height) {
  // A short column starts (48 - height / 2) words into the pass, so that every column of the
  // view ends on the same word.
  if (routine_height > VIEW_ROWS) return FirstStub{false, 0};
  return FirstStub{true, (HALF_VIEW_ROWS - routine_height / 2) * 2};
}

SecondStub SecondStubOf(ScalerKind kind, int clip_shift) {
  // Each form brings source row c to bit 31 of %d0 (and, transparent, of %d3) in four bytes:
  // bits c to 31 move down by c. The opaque forms differ only in what comes in at the top, which
  // no routine tests; the transparent table has plain shifts only, 1 to 8, the range of the
  // 68000's immediate shift count.
  const int c = clip_shift;
  if (kind == ScalerKind::kTransparent) {
    if (c >= 1 && c <= 8) return SecondStub{SecondStubForm::kShiftBothRight, c};
    if (c >= 9 && c <= 31) return SecondStub{SecondStubForm::kInvalid, 0};
    return SecondStub{SecondStubForm::kNone, 0};
  }
  if (c >= 1 && c <= 8) return SecondStub{SecondStubForm::kShiftRight, c};
  if (c >= 9 && c <= 15) return SecondStub{SecondStubForm::kSwapRotateLeft, 16 - c};
  if (c == 16) return SecondStub{SecondStubForm::kSwap, 0};
  if (c >= 17 && c <= 23) return SecondStub{SecondStubForm::kSwapRotateRight, c - 16};
  if (c >= 24 && c <= 31) return SecondStub{SecondStubForm::kRotateLeft, 32 - c};
  return SecondStub{SecondStubForm::kNone, 0};
}

TableEntry EntryOf(ScalerKind kind, int routine_height, int clip_shift) {
  return TableEntry{routine_height, routine_height, clip_shift, FirstStubOf(routine_height),
                    SecondStubOf(kind, clip_shift)};
}

ScalerTable BuildScalerTable(ScalerKind kind) {
  const ScalerFileDescription& file = DescriptionOf(kind);
  ScalerTable table{};
  table.kind = kind;
  for (int height = kFirstEntryHeight; height <= file.last_entry_height;
       height += BandOf(kind, height).step) {
    table.routine_heights[table.routine_count++] = height;
  }
  // Entries of heights without a routine of their own are copies of the routine height's entry,
  // clip shift included.
  for (int i = 0; i < table.routine_count; ++i) {
    const int routine = table.routine_heights[i];
    const TableEntry entry = EntryOf(kind, routine, ClipShift(routine));
    const int copies = BandOf(kind, routine).step / 2;
    for (int copy = 0; copy < copies; ++copy) {
      table.entries[table.entry_count] = entry;
      table.entries[table.entry_count++].entry_height = routine + 2 * copy;
    }
  }
  return table;
}
