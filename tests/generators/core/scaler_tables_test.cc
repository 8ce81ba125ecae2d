// The table model against the rules of the two jump tables, stated here on their own: which
// routine serves an entry, what its stubs do, and where the entries lie.
#include "scaler_tables.h"

#include <gtest/gtest.h>

#include "scale_walk.h"
#include "scaler_readers.h"

namespace {

// The routine of an entry height, as the engine's documentation states it.
int StatedRoutine(ScalerKind kind, int e) {
  if (kind == ScalerKind::kOpaque) {
    if (e <= 108) return e;
    if (e <= 128) return 110 + 4 * ((e - 110) / 4);
    return 130 + 6 * ((e - 130) / 6);
  }
  if (e <= 28 || (e - 30) % 4 == 0) return e;
  return e - 2;
}

TEST(ScalerTable, EveryEntryIsWrittenFromItsRoutine) {
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const ScalerFileDescription& file = DescriptionOf(kind);
    const ScalerTable table = BuildScalerTable(kind);
    ASSERT_EQ(table.entry_count, file.last_entry_height / 2) << file.name;
    for (int i = 0; i < table.entry_count; ++i) {
      const TableEntry& entry = table.entries[i];
      const int routine = StatedRoutine(kind, 2 + 2 * i);
      SCOPED_TRACE(std::string(file.name) + " entry " + std::to_string(2 + 2 * i));
      EXPECT_EQ(entry.entry_height, 2 + 2 * i);
      EXPECT_EQ(entry.routine_height, routine);
      EXPECT_EQ(RoutineOfEntry(kind, entry.entry_height), routine);
      EXPECT_EQ(entry.clip_shift, ClipShift(routine));
      // The first stub moves a short column down to end on the pass's last word.
      EXPECT_EQ(entry.first.advances, routine <= 96);
      if (routine <= 96) {
        EXPECT_EQ(entry.first.advance_bytes, 96 - routine);
      }
    }
    EXPECT_EQ(table.routine_count, kind == ScalerKind::kOpaque ? 66 : 37);
  }
}

// A file record or schedule edited past a bound of the table stops the build of the table with
// a message that names the record, instead of writing past the entries or a table that is not
// the one the record states. (The built-in records are checked by the same rules when the core
// is compiled, so an edit of those stops the build of the program already.)
struct BrokenTable {
  const char* what;
  ScalerKind kind;
  int last_entry_height;
  RoutineBand bands[3];
  int band_count;
  const char* message;
};

TEST(ScalerTableDeathTest, AnEditThatBreaksABoundStopsNamingTheRecord) {
  const BrokenTable cases[] = {
      {"a band that leaves its predecessor part-way", ScalerKind::kOpaque, 170,
       {{2, 2}, {110, 4}, {136, 6}}, 3,
       "the opaque table: band 1 \\{110, 4\\}: its last routine does not serve"},
      {"a last entry height inside the last band's last step", ScalerKind::kOpaque, 168,
       {{2, 2}, {110, 4}, {130, 6}}, 3,
       "the opaque table: band 2 \\{130, 6\\}: .* up to the last entry height"},
      {"more entries than the table holds", ScalerKind::kOpaque, 172,
       {{2, 2}, {110, 4}, {130, 6}}, 3,
       "brenwick.last_entry_height 172 \\(86 entries, kMaxTableEntries 85\\): more entries"},
      {"an odd last entry height", ScalerKind::kTransparent, 119, {{2, 2}, {30, 4}}, 2,
       "talvorn.last_entry_height 119 .*: not an even height"},
      {"bands out of order", ScalerKind::kTransparent, 120, {{2, 2}, {30, 4}, {20, 4}}, 3,
       "band 2 \\{20, 4\\}: does not start above the band before"},
      {"an odd step", ScalerKind::kTransparent, 120, {{2, 2}, {30, 3}}, 2,
       "band 1 \\{30, 3\\}: step not even"},
      {"a first band after the first entry height", ScalerKind::kTransparent, 120,
       {{4, 2}, {30, 4}}, 2, "band 0 \\{4, 2\\}: the first band does not start"},
  };
  for (const BrokenTable& c : cases) {
    SCOPED_TRACE(c.what);
    ScalerFileDescription file = DescriptionOf(c.kind);
    file.last_entry_height = c.last_entry_height;
    EXPECT_DEATH(BuildScalerTableFrom(file, RoutineSchedule{c.bands, c.band_count}), c.message);
  }
  // The built-in records pass the same checks.
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const ScalerTable table = BuildScalerTableFrom(DescriptionOf(kind), RoutineScheduleOf(kind));
    EXPECT_EQ(table.entry_count, EntryCount(DescriptionOf(kind)));
  }
}

TEST(ScalerTable, SecondStubsOfTheBuiltInClipShifts) {
  // Opaque: shifts for 1 to 8, swap and rotate for 9 to 13; transparent: shifts only.
  for (int c = -3; c <= 13; ++c) {
    const SecondStub opaque = SecondStubOf(ScalerKind::kOpaque, c);
    const SecondStub transparent = SecondStubOf(ScalerKind::kTransparent, c);
    if (c <= 0) {
      EXPECT_EQ(opaque.form, SecondStubForm::kNone) << c;
      EXPECT_EQ(transparent.form, SecondStubForm::kNone) << c;
    } else if (c <= 8) {
      EXPECT_EQ(opaque.form, SecondStubForm::kShiftRight) << c;
      EXPECT_EQ(opaque.immediate, c);
      EXPECT_EQ(transparent.form, SecondStubForm::kShiftBothRight) << c;
      EXPECT_EQ(transparent.immediate, c);
    } else {
      EXPECT_EQ(opaque.form, SecondStubForm::kSwapRotateLeft) << c;
      EXPECT_EQ(opaque.immediate, 16 - c);
      EXPECT_EQ(transparent.form, SecondStubForm::kInvalid) << c;
    }
  }
}

TEST(ScalerTable, EntriesLieAtFixedOffsets) {
  EXPECT_EQ(StubOffset(2, 1), 0);
  EXPECT_EQ(StubOffset(2, 2), 8);
  EXPECT_EQ(StubOffset(112, 1), 880);
  EXPECT_EQ(StubOffset(170, 2), 84 * 16 + 8);
  EXPECT_EQ(RoutineLabel(kOpaqueFile, 46), "__scale046");
  EXPECT_EQ(RoutineLabel(kTransparentFile, 118), "__tr_scale118");
}

}  // namespace
