// The scale walk's runs and the clip shift, at the heights where the numeric model decides them.
#include "scale_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace {

std::vector<int> LengthsOf(const std::vector<ScaleRun>& runs) {
  std::vector<int> lengths;
  for (const ScaleRun& run : runs) lengths.push_back(run.length);
  return lengths;
}

struct WalkCase {
  int height;
  int first_source_row;
  std::vector<int> lengths;  // empty: every run has length 1
  int runs;
  int last_first_row;
  int last_write_count;
};

TEST(ScaleWalk, RunsAtTheHeightsWhereRoundingDecides) {
  const WalkCase cases[] = {
      {2, 0, {1}, 1, 0, 1},
      {4, 0, {1, 1}, 2, 1, 1},
      {64, 0, {}, 32, 31, 1},
      {66, 0, {}, 32, 32, 2},
      {78, 0, {2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2,
               1, 1, 1, 1, 2},
       32, 38, 2},
      {92, 0, {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2,
               1, 1, 2, 1, 2},
       32, 45, 2},
      {96, 0, {}, 32, 47, 1},
      {100, 1, {2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2,
                1, 2, 2},
       30, 46, 2},
      {106, 3, {}, 29, 47, 1},
      {118, 5, {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2},
       26, 47, 1},
      {134, 9, {3, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2}, 23, 47, 1},
      {148, 11, {3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2}, 21, 47, 1},
      {166, 13, {}, 18, 45, 3},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<ScaleRun> runs = WalkOf(c.height);
    ASSERT_EQ(static_cast<int>(runs.size()), c.runs);
    EXPECT_EQ(runs.front().source_row, c.first_source_row);
    if (!c.lengths.empty()) {
      EXPECT_EQ(LengthsOf(runs), c.lengths);
    }
    if (c.height <= 64) {
      EXPECT_EQ(LengthsOf(runs), std::vector<int>(c.runs, 1));
    }
    EXPECT_EQ(runs.back().first_row, c.last_first_row);
    EXPECT_EQ(runs.back().write_count, c.last_write_count);
  }
}

TEST(ScaleWalk, SourceRowsAndBitsOfShortHeights) {
  std::vector<ScaleRun> four = WalkOf(4);
  EXPECT_EQ(four[0].source_row, 0);
  EXPECT_EQ(four[0].bit, 31);
  EXPECT_EQ(four[1].source_row, 21);
  EXPECT_EQ(four[1].bit, 10);
  std::vector<ScaleRun> sixty_four = WalkOf(64);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(sixty_four[i].source_row, i);
  std::vector<ScaleRun> last_runs = WalkOf(166);
  EXPECT_EQ(last_runs.back().source_row, 30);
  EXPECT_EQ(last_runs.back().length, 3);
  EXPECT_EQ(WalkOf(78)[8].first_row, 10);  // the run of source row 8, length 2
}

// What holds for every walk: the runs tile the covered rows, only the last does not continue,
// source rows rise (by exactly one once step is below 1), writes stop at row 48, and every run
// takes the next label number.
TEST(ScaleWalk, InvariantsAtEveryHeight) {
  label_nr = 0;
  int expected_label = 0;
  for (int height = 2; height <= 170; height += 2) {
    SCOPED_TRACE(height);
    ScaleWalk walk = StartScaleWalk(height);
    std::vector<ScaleRun> runs = WalkOf(height);
    int row = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const ScaleRun& run = runs[i];
      EXPECT_EQ(run.first_row, row);
      EXPECT_EQ(run.label, expected_label++);
      EXPECT_EQ(run.continues, i + 1 < runs.size());
      EXPECT_EQ(run.bit, 31 - run.source_row);
      EXPECT_GE(run.source_row, 0);
      EXPECT_LE(run.source_row, 31);
      EXPECT_EQ(run.write_count, std::min(run.length, HALF_VIEW_ROWS - run.first_row));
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
    int k = (height - VIEW_ROWS) / 2;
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
    EXPECT_EQ(WalkOf(height).front().source_row, ClipShift(height)) << height;
  }
}

TEST(GetNextLabelNr, CountsUpFromTheCurrentValue) {
  label_nr = 0;
  EXPECT_EQ(GetNextLabelNr(), 0);
  EXPECT_EQ(GetNextLabelNr(), 1);
  EXPECT_EQ(label_nr, 2);
}

}  // namespace
