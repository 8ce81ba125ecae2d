// The scale walk's runs and the clip shift, at the heights where the numeric model decides them.
#include "scale_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scaler_readers.h"

namespace {

std::string LengthsOf(const std::vector<ScaleRun>& runs) {
  std::string lengths;
  for (const ScaleRun& run : runs) lengths += std::to_string(run.length);
  return lengths;
}

struct WalkCase {
  int height;
  int first_source_row;
  const char* lengths;  // one digit per run
  int last_first_row;
  int last_write_count;
};

// The lengths of the heights that the rounding model decides, and the first rows and write counts
// of the last runs, where the write cap and the clipping show. Pinned from an independent exact
// evaluation of the model (rational arithmetic with its roundings made explicit).
TEST(ScaleWalk, RunsAtTheHeightsWhereRoundingDecides) {
  const WalkCase cases[] = {
      {2, 0, "1", 0, 1},
      {4, 0, "11", 1, 1},
      {64, 0, "11111111111111111111111111111111", 31, 1},
      {66, 0, "21111111111111111111111111111112", 32, 2},
      {78, 0, "21112111211112111211112111211112", 38, 2},
      {92, 0, "21212121211212121211212121211212", 45, 2},
      {96, 0, "22121212121212121212121212121212", 47, 1},
      {100, 1, "221212212121212212121221212122", 46, 2},
      {106, 3, "22122122212212212212212212212", 47, 1},
      {118, 5, "22222221222222122222212222", 47, 1},
      {134, 9, "32222222322222222322222", 47, 1},
      {148, 11, "322322322322322322322", 47, 1},
      {166, 13, "332332323323323233", 45, 3},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.height);
    const std::vector<ScaleRun> runs = ScaleRunsOf(c.height);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().source_row, c.first_source_row);
    EXPECT_EQ(LengthsOf(runs), c.lengths);
    EXPECT_EQ(runs.back().first_row, c.last_first_row);
    EXPECT_EQ(runs.back().write_count, c.last_write_count);
  }
  // Height 4: the second run samples source row 21, which bit 10 holds.
  EXPECT_EQ(ScaleRunsOf(4)[1].source_row, 21);
  EXPECT_EQ(ScaleRunsOf(4)[1].bit, 10);
}

// What holds for every walk: the runs tile the covered rows, only the last does not continue,
// source rows rise (by exactly one once step is below 1) and stay within the 32 bits of a
// column word, and no row at or beyond 48 is written.
TEST(ScaleWalk, InvariantsAtEveryHeight) {
  for (int height = 2; height <= 170; height += 2) {
    SCOPED_TRACE(height);
    const ScaleWalk walk = StartScaleWalk(height);
    const std::vector<ScaleRun> runs = ScaleRunsOf(height);
    int row = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const ScaleRun& run = runs[i];
      EXPECT_EQ(run.first_row, row);
      EXPECT_EQ(run.continues, i + 1 < runs.size());
      EXPECT_GE(run.source_row, 0);
      EXPECT_LE(run.source_row, 31);
      EXPECT_LE(run.first_row + run.write_count, HALF_VIEW_ROWS);
      EXPECT_GE(run.write_count, 1);
      if (i > 0) {
        EXPECT_GT(run.source_row, runs[i - 1].source_row);
        if (height > 64) {
          EXPECT_EQ(run.source_row, runs[i - 1].source_row + 1);
        }
      }
      row += run.length;
    }
    EXPECT_GE(row, walk.pass_rows);
    EXPECT_LT(runs.back().first_row, walk.pass_rows);
  }
}

TEST(ClipShift, IsTheIntegerQuotientAtEveryHeight) {
  for (int height = 2; height <= 170; height += 2) {
    const int k = (height - VIEW_ROWS) / 2;
    EXPECT_EQ(ClipShift(height), 63 * k / (height - 1)) << height;
  }
}

TEST(ClipShift, ListedValues) {
  const int above_96[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9,
                          9, 9, 9, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13};
  for (int i = 0; i < 37; ++i) EXPECT_EQ(ClipShift(98 + 2 * i), above_96[i]) << 98 + 2 * i;
  const std::pair<int, int> below[] = {{96, 0},  {2, -2961}, {4, -966}, {6, -567}, {16, -168},
                                       {36, -54}, {46, -35},  {64, -16}, {92, -1},  {94, 0}};
  for (const auto& [height, shift] : below) EXPECT_EQ(ClipShift(height), shift) << height;
}

TEST(ClipShift, EqualsTheStartPositionAbove96) {
  for (int height = 98; height <= 170; height += 2) {
    EXPECT_EQ(ScaleRunsOf(height).front().source_row, ClipShift(height)) << height;
  }
}

}  // namespace
