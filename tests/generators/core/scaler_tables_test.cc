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
      EXPECT_EQ(opaque.count, c);
      EXPECT_EQ(transparent.form, SecondStubForm::kShiftBothRight) << c;
      EXPECT_EQ(transparent.count, c);
    } else {
      EXPECT_EQ(opaque.form, SecondStubForm::kSwapRotateLeft) << c;
      EXPECT_EQ(opaque.count, 16 - c);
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
