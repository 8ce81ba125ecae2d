#include "scaler_tables.h"

#include <cstdio>
#include <cstdlib>

#include "scale_walk.h"

// constexpr, so that the checks below can stop the build of a table whose records break a bound.
constexpr ScalerFileDescription kOpaqueFile = {
    ScalerKind::kOpaque, "opaque",          "brenwick",    "Brenwick", "opaque_scalers.c",
    "ScalerJumpTable",   "__scale",         "CLIP_HEIGHT", 168,        170,
    false};

constexpr ScalerFileDescription kTransparentFile = {
    ScalerKind::kTransparent, "transparent",  "talvorn",           "Talvorn",
    "transparent_scalers.c",  "TransScalerJumpTable", "__tr_scale", "TRANS_CLIP_HEIGHT",
    118,                      120,            true};

const ScalerFileDescription& DescriptionOf(ScalerKind kind) {
  return kind == ScalerKind::kOpaque ? kOpaqueFile : kTransparentFile;
}

namespace {

// Opaque: every even height to 108, every 4th to 126, every 6th from 130 to 166.
constexpr RoutineBand kOpaqueBands[] = {{2, 2}, {110, 4}, {130, 6}};
// Transparent: every even height to 28, every 4th from 30 to 118.
constexpr RoutineBand kTransparentBands[] = {{2, 2}, {30, 4}};

template <std::size_t N>
constexpr RoutineSchedule ScheduleOfBands(const RoutineBand (&bands)[N]) {
  return RoutineSchedule{bands, static_cast<int>(N)};
}

constexpr int EntriesTo(int last_entry_height) {
  return (last_entry_height - kFirstEntryHeight) / 2 + 1;
}

// The bound a file's last entry height and its schedule break, and the record that breaks it:
// band `band` of the schedule, or the file's last_entry_height (band -1). No bound broken: none.
struct TableFault {
  const char* bound;
  int band;
};

// Each band starts above the band before it and ends a whole number of steps later, where the
// next band starts (or after the last entry height), so that each of its routines serves exactly
// step / 2 entry heights: its own and the ones up to the next routine height.
constexpr TableFault FaultOf(int last_entry_height, const RoutineSchedule& schedule) {
  if (last_entry_height < kFirstEntryHeight || last_entry_height % 2 != 0) {
    return TableFault{"not an even height of 2 or more", -1};
  }
  if (EntriesTo(last_entry_height) > kMaxTableEntries) {
    return TableFault{"more entries than kMaxTableEntries", -1};
  }
  for (int i = 0; i < schedule.count; ++i) {
    const RoutineBand& band = schedule.bands[i];
    if (band.step < 2 || band.step % 2 != 0) return TableFault{"step not even", i};
    if (i == 0 && band.from != kFirstEntryHeight) {
      return TableFault{"the first band does not start at the first entry height", i};
    }
    if (i > 0 && band.from <= schedule.bands[i - 1].from) {
      return TableFault{"does not start above the band before", i};
    }
    // Where the band ends; one that does not start above this one is named by its own check.
    const bool last = i + 1 == schedule.count;
    const int end = last ? last_entry_height + 2 : schedule.bands[i + 1].from;
    if (end > band.from && (end - band.from) % band.step != 0) {
      return TableFault{last ? "its last routine does not serve step / 2 entry heights up to the "
                               "last entry height"
                             : "its last routine does not serve step / 2 entry heights",
                        i};
    }
  }
  return TableFault{nullptr, 0};
}

static_assert(FaultOf(kOpaqueFile.last_entry_height, ScheduleOfBands(kOpaqueBands)).bound ==
                  nullptr,
              "kOpaqueFile and kOpaqueBands break a bound of the opaque table; "
              "FaultOf says which");
static_assert(FaultOf(kTransparentFile.last_entry_height, ScheduleOfBands(kTransparentBands))
                      .bound == nullptr,
              "kTransparentFile and kTransparentBands break a bound of the transparent table; "
              "FaultOf says which");

const RoutineBand& BandOf(const RoutineSchedule& schedule, int height) {
  const RoutineBand* band = &schedule.bands[0];
  for (int i = 1; i < schedule.count; ++i) {
    if (height >= schedule.bands[i].from) band = &schedule.bands[i];
  }
  return *band;
}

// The one statement of which routine serves an entry: the band's routine at or below it.
int RoutineOfEntryIn(const RoutineSchedule& schedule, int entry_height) {
  const RoutineBand& band = BandOf(schedule, entry_height);
  return band.from + (entry_height - band.from) / band.step * band.step;
}

// A table whose records break a bound is a fault of the model's data: the message names the
// record, and the program stops before anything is written from it.
[[noreturn]] void StopOnBrokenTable(const ScalerFileDescription& file,
                                    const RoutineSchedule& schedule, TableFault fault) {
  if (fault.band < 0) {
    std::fprintf(stderr,
                 "internal error: the %s table: %s.last_entry_height %d (%d entries, "
                 "kMaxTableEntries %d): %s\n",
                 file.name, file.program, file.last_entry_height,
                 EntriesTo(file.last_entry_height), kMaxTableEntries, fault.bound);
  } else {
    const RoutineBand& band = schedule.bands[fault.band];
    std::fprintf(stderr, "internal error: the %s table: band %d {%d, %d}: %s\n", file.name,
                 fault.band, band.from, band.step, fault.bound);
  }
  std::abort();
}

}  // namespace

RoutineSchedule RoutineScheduleOf(ScalerKind kind) {
  return kind == ScalerKind::kOpaque ? ScheduleOfBands(kOpaqueBands)
                                     : ScheduleOfBands(kTransparentBands);
}

int EntryCount(const ScalerFileDescription& file) { return EntriesTo(file.last_entry_height); }

int StubOffset(int entry_height, int stub) {
  return (entry_height - kFirstEntryHeight) / 2 * kEntryBytes + (stub - 1) * kStubBytes;
}

void FormatRoutineLabel(char* label, std::size_t size, const ScalerFileDescription& file,
                        int routine_height) {
  std::snprintf(label, size, "%s%03d", file.routine_prefix, routine_height);
}

int RoutineOfEntry(ScalerKind kind, int entry_height) {
  return RoutineOfEntryIn(RoutineScheduleOf(kind), entry_height);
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
  return BuildScalerTableFrom(DescriptionOf(kind), RoutineScheduleOf(kind));
}

ScalerTable BuildScalerTableFrom(const ScalerFileDescription& file,
                                 const RoutineSchedule& schedule) {
  const TableFault fault = FaultOf(file.last_entry_height, schedule);
  if (fault.bound != nullptr) StopOnBrokenTable(file, schedule, fault);
  ScalerTable table{};
  table.kind = file.kind;
  // One entry per even height; an entry height without a routine of its own gets a copy of its
  // routine's entry, clip shift included. FaultOf has bounded both counts by the entry count.
  for (int height = kFirstEntryHeight; height <= file.last_entry_height; height += 2) {
    const int routine = RoutineOfEntryIn(schedule, height);
    if (routine == height) table.routine_heights[table.routine_count++] = routine;
    TableEntry entry = EntryOf(file.kind, routine, ClipShift(routine));
    entry.entry_height = height;
    table.entries[table.entry_count++] = entry;
  }
  return table;
}
