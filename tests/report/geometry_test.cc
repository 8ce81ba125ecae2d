// The geometry of the entries: facts found by running the generated code with one-hot columns,
// the bounds every engine relies on, and the published forms against a fresh computation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry.h"
#include "run_program.h"
#include "test_support.h"

namespace {

struct GeometryCase {
  ScalerKind kind;
  int entry_height;
  int routine_height;
  int first_word;   // through the first stub
  int words;
  int beyond_pass;  // through the first stub
  int column_shift;
  std::vector<int> rows_from_start;  // the first source rows, word by word
  int last_row;
};

TEST(GeometryOfEntry, MatchesWhatOneHotColumnsShow) {
  const std::vector<int> every_second = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
  const GeometryCase cases[] = {
      {ScalerKind::kOpaque, 2, 2, 47, 1, 0, 0, {0}, 0},
      {ScalerKind::kOpaque, 32, 32, 32, 16, 0, 0, every_second, 30},
      {ScalerKind::kTransparent, 32, 30, 33, 15, 0, 0, {0, 2, 4, 6, 8, 10, 13, 15}, 30},
      {ScalerKind::kOpaque, 64, 64, 16, 32, 0, 0, {0, 1, 2, 3}, 31},
      {ScalerKind::kTransparent, 64, 62, 17, 31, 0, 0, {0, 1, 2, 3}, 30},
      // The last run of 66 to 94 takes one row beyond the pass.
      {ScalerKind::kOpaque, 66, 66, 15, 34, 1, 0, {0, 0, 1}, 31},
      {ScalerKind::kOpaque, 96, 96, 0, 48, 0, 0, {0, 0, 1, 1}, 31},
      {ScalerKind::kTransparent, 96, 94, 1, 48, 1, 0, {0, 0, 1, 2}, 31},
      // Clipped: the walk starts at the clip shift, the first stub adds nothing.
      {ScalerKind::kOpaque, 100, 100, 0, 48, 0, 1, {1, 1, 2, 2}, 30},
      {ScalerKind::kOpaque, 106, 106, 0, 48, 0, 3, {3, 3, 4}, 31},
      {ScalerKind::kOpaque, 170, 166, 0, 48, 0, 13, {13, 13, 13, 14}, 30},
      {ScalerKind::kTransparent, 120, 118, 0, 48, 0, 5, {5, 5, 6}, 30},
  };
  for (const GeometryCase& c : cases) {
    const EntryGeometry g = GeometryOfEntry(c.kind, c.entry_height);
    SCOPED_TRACE(std::string(DescriptionOf(c.kind).name) + " " + std::to_string(c.entry_height));
    EXPECT_EQ(g.routine_height, c.routine_height);
    EXPECT_EQ(g.stubs[0].first_word, c.first_word);
    EXPECT_EQ(g.stubs[0].beyond_pass, c.beyond_pass);
    EXPECT_EQ(g.stubs[1].first_word, 0);
    EXPECT_EQ(g.stubs[1].beyond_pass, 0);
    EXPECT_EQ(g.stubs[1].column_shift, c.column_shift);
    ASSERT_EQ(g.source_rows.size(), static_cast<std::size_t>(c.words));
    EXPECT_EQ(std::vector<int>(g.source_rows.begin(),
                               g.source_rows.begin() +
                                   static_cast<std::ptrdiff_t>(c.rows_from_start.size())),
              c.rows_from_start);
    EXPECT_EQ(g.source_rows.back(), c.last_row);
    for (int stub = 0; stub < 2; ++stub) {
      ASSERT_EQ(g.stubs[stub].rows.size(), g.source_rows.size());
      for (std::size_t i = 0; i < g.source_rows.size(); ++i) {
        EXPECT_EQ(g.stubs[stub].rows[i], g.source_rows[i] - g.stubs[stub].column_shift);
      }
    }
  }
}

// What an engine lays its buffers out by: a call stays inside its pass and the one word after
// it, only routines 66 to 94 reach that word, and only through the first stub; a shifting second
// stub never makes the routine read a bit that came in at the top of the column.
TEST(GeometryOfEntry, KeepsEveryCallInsideThePassAndItsOverrunWord) {
  for (const EntryGeometry& g : GeometryOfAllEntries()) {
    SCOPED_TRACE(std::string(DescriptionOf(g.kind).name) + " " + std::to_string(g.entry_height));
    const bool overruns = g.routine_height >= 66 && g.routine_height <= 94;
    EXPECT_EQ(g.stubs[0].first_word + g.stubs[0].words, overruns ? 49 : 48);
    EXPECT_EQ(g.stubs[0].beyond_pass, overruns ? 1 : 0);
    EXPECT_LE(g.stubs[1].words, 48);
    for (int row : g.stubs[1].rows) {
      EXPECT_GE(row, 0);
      EXPECT_LE(row, 31);
    }
  }
}

// The committed forms are what the model gives now.
TEST(GeometryDocs, MatchAFreshComputation) {
  const std::vector<EntryGeometry> entries = GeometryOfAllEntries();
  struct Published {
    std::string path;
    void (*write)(std::FILE*, const std::vector<EntryGeometry>&);
  };
  const Published files[] = {
      {std::string(KORRIN_DOCS_DIR) + "/scaler-geometry.md", WriteGeometryMarkdown},
      {std::string(KORRIN_DOCS_DIR) + "/scaler-geometry.csv", WriteGeometryCsv},
      {std::string(KORRIN_HEADER_DIR) + "/scaler_geometry.h", WriteGeometryHeader},
  };
  for (const Published& file : files) {
    const std::string fresh = CaptureOutput([&](std::FILE* out) { file.write(out, entries); });
    std::string kept;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(file.path, &kept, &error)) << error;
    EXPECT_TRUE(kept == fresh) << file.path
                               << " is out of date: rewrite it with cmake --workflow --preset report";
  }
}

}  // namespace
