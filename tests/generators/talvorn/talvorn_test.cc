// The transparent file's own text: the clipped routines' first tests, bit 0, the entry's stubs
// at their bounds, and the delta array that ends the file.
#include "transparent_scalers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scaler_sources.h"
#include "test_support.h"

namespace {

// The label counter is new for each call, so a routine's text does not depend on those generated
// before it.
std::string RoutineText(int height) {
  return CaptureText([&](TextOut& out) {
    LabelCounter labels;
    talvorn::GenerateSingleScaler(out, labels, height);
  });
}

TEST(TransparentRoutine, ClippedHeightsStartBelowSourceRowZero) {
  // Source row r is bit 31 - r, so height 102, which starts at row 1, must open with btst #30, and
  // height 118, at row 5, with btst #26.
  const std::pair<int, int> cases[] = {{102, 1}, {106, 3}, {110, 4}, {114, 5}, {118, 5}};
  for (const auto& [height, source_row] : cases) {
    EXPECT_EQ(SplitLines(RoutineText(height))[0], "btst #" + std::to_string(31 - source_row) + ",%d3")
        << height;
  }
  // Bit 0 (source row 31) is tested with btst, not with a short form.
  const std::string h66 = RoutineText(66);
  EXPECT_NE(h66.find("btst #0,%d3\nbne.s"), std::string::npos);
  EXPECT_NE(h66.find("btst #0,%d0\nbeq.s"), std::string::npos);
}

TEST(TransparentEntry, ClipShiftAndFirstStubBounds) {
  struct Case {
    int height;
    int clip_shift;
    const char* first;
    const char* second;
  };
  // At height 118 a shift of 8 is written out, 9 and 31 give the error text, and 0, 32 and
  // negative values give nops. Heights 96 and 98 lie on either side of the bound for the first
  // stub.
  const Case cases[] = {
      {118, 8, "nop;nop", "lsr.l #8,%d0;lsr.l #8,%d3"},
      {118, 9, "nop;nop", "ERROR: INVALID SHIFT"},
      {118, 31, "nop;nop", "ERROR: INVALID SHIFT"},
      {118, 32, "nop;nop", "nop;nop"},
      {118, 0, "nop;nop", "nop;nop"},
      {118, -71, "nop;nop", "nop;nop"},
      {96, 0, "adda.w #0,%a0", "nop;nop"},
      {98, 0, "nop;nop", "nop;nop"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = SplitLines(
        CaptureText([&](TextOut& out) { talvorn::WriteEntry(out, c.height, c.clip_shift); }));
    ASSERT_EQ(lines.size(), 4u);
    char jump[32];
    // The height is padded to three digits: 96 gives jmp __tr_scale096(%pc).
    std::snprintf(jump, sizeof jump, "jmp __tr_scale%03d(%%pc)", c.height);
    EXPECT_EQ(lines[0], c.first) << c.height << " " << c.clip_shift;
    EXPECT_EQ(lines[1], jump);
    EXPECT_EQ(lines[2], c.second) << c.clip_shift;
    EXPECT_EQ(lines[3], jump);
  }
}

TEST(TransparentFile, DeltaArrayEndsTheFile) {
  const std::vector<std::string> lines = SplitLines(CaptureText(talvorn::WriteSpriteDelta));
  ASSERT_EQ(lines.size(), 14u);  // the declaration, twelve lines of five, the empty last line
  EXPECT_EQ(lines[0], "INTERNAL_REFERENCED unsigned short sprite_delta[120/2]={");
  for (int line = 1; line <= 12; ++line) {
    std::string expected;
    for (int i = 0; i < 5; ++i) {
      const int height = 10 * (line - 1) + 2 * (i + 1);
      expected += "(63<<8)/" + std::to_string(height) + (height < 120 ? "," : "};");
    }
    EXPECT_EQ(lines[static_cast<std::size_t>(line)], expected) << "line " << line;
  }
  EXPECT_EQ(lines[13], "");
}

TEST(TransparentFile, TheDeltaArrayFollowsTheAsmStatement) {
  const std::vector<std::string> lines = SplitLines(CaptureText(talvorn::GenerateScalers));
  ASSERT_EQ(lines.size(), 9505u);
  // The array takes the last 14 lines, its empty one included, so the asm statement must close on
  // the line just before them.
  EXPECT_EQ(lines[lines.size() - 15], "\");");
  EXPECT_EQ(lines[lines.size() - 14], "INTERNAL_REFERENCED unsigned short sprite_delta[120/2]={");
}

}  // namespace
