// The transparent scaler file: routines verbatim where they are small, the entries and the
// delta array as the engine reads them, and the facts of the whole file.
#include "transparent_scalers.h"

#include <gtest/gtest.h>

#include <string>

#include "scale_walk.h"
#include "test_support.h"

namespace {

using namespace talvorn;

std::string RoutineText(int height, int first_label) {
  label_nr = first_label;
  return CaptureOutput([&](std::FILE* out) { GenerateSingleScaler(out, height); });
}

TEST(TransparentRoutine, HeightTwo) {
  EXPECT_EQ(RoutineText(2, 0),
            "tst.l %d3\n"
            "bmi.s ___drtr0000\n"
            "rts\n"
            "___drtr0000:\n"
            "tst.l %d0\n"
            "bpl.s ___atr0000\n"
            "or.w %d1,(%a0)+\n"
            "rts\n"
            "___atr0000:\n"
            "and.w %d2,(%a0)+\n"
            "rts\n");
}

TEST(TransparentRoutine, HeightFour) {
  EXPECT_EQ(RoutineText(4, 1),
            "tst.l %d3\n"
            "bmi.s ___drtr0001\n"
            "adda.w #2,%a0\n"
            "bra.s  ___ctr0001\n"
            "___drtr0001:\n"
            "tst.l %d0\n"
            "bpl.s ___atr0001\n"
            "or.w %d1,(%a0)+\n"
            "bra.s ___ctr0001\n"
            "___atr0001:\n"
            "and.w %d2,(%a0)+\n"
            "___ctr0001:\n"
            "btst #10,%d3\n"
            "bne.s ___drtr0002\n"
            "rts\n"
            "___drtr0002:\n"
            "btst #10,%d0\n"
            "beq.s ___atr0002\n"
            "or.w %d1,(%a0)+\n"
            "rts\n"
            "___atr0002:\n"
            "and.w %d2,(%a0)+\n"
            "rts\n");
}

// A continuing run takes 10 + 2 * write_count lines, the last 8 + 2 * write_count, and the
// routine one more for its final rts; checked at every routine height.
TEST(TransparentRoutine, LinesPerRun) {
  for (int height = 2; height <= kTransLastEntryHeight; height = NextTransRoutineHeight(height)) {
    std::size_t expected = 1;
    for (const ScaleRun& run : WalkOf(height)) {
      expected += (run.continues ? 10 : 8) + 2 * static_cast<std::size_t>(run.write_count);
    }
    EXPECT_EQ(SplitLines(RoutineText(height, 0)).size(), expected) << height;
  }
}

TEST(TransparentRoutine, ClippedHeightsStartBelowSourceRowZero) {
  const std::pair<int, int> cases[] = {{102, 1}, {106, 3}, {110, 4}, {114, 5}, {118, 5}};
  for (const auto& [height, source_row] : cases) {
    std::vector<std::string> lines = SplitLines(RoutineText(height, 0));
    EXPECT_EQ(lines[0], "btst #" + std::to_string(31 - source_row) + ",%d3") << height;
  }
  // Bit 0 (source row 31) is tested with btst, not with a short form.
  std::string h66 = RoutineText(66, 0);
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
    std::vector<std::string> lines = SplitLines(
        CaptureOutput([&](std::FILE* out) { WriteEntry(out, c.height, c.clip_shift); }));
    ASSERT_EQ(lines.size(), 4u);
    char jump[32];
    std::snprintf(jump, sizeof jump, "jmp __tr_scale%03d(%%pc)", c.height);
    EXPECT_EQ(lines[0], c.first) << c.height << " " << c.clip_shift;
    EXPECT_EQ(lines[1], jump);
    EXPECT_EQ(lines[2], c.second) << c.clip_shift;
    EXPECT_EQ(lines[3], jump);
  }
}

const GeneratedFile& WholeFile() {
  static const GeneratedFile file = GenerateInMemory(GenerateScalers, "TransScalerJumpTable:");
  return file;
}

std::string Entry(int height) { return EntryText(WholeFile(), height); }

TEST(TransparentFile, EntriesAsTheEngineReadsThem) {
  EXPECT_EQ(Entry(2), "adda.w #94,%a0\njmp __tr_scale002(%pc)\nnop;nop\njmp __tr_scale002(%pc)\n");
  EXPECT_EQ(Entry(96), "adda.w #2,%a0\njmp __tr_scale094(%pc)\nnop;nop\njmp __tr_scale094(%pc)\n");
  EXPECT_EQ(Entry(98), "nop;nop\njmp __tr_scale098(%pc)\nnop;nop\njmp __tr_scale098(%pc)\n");
  EXPECT_EQ(Entry(100), Entry(98));
  EXPECT_EQ(Entry(104), "nop;nop\njmp __tr_scale102(%pc)\nlsr.l #1,%d0;lsr.l #1,%d3\n"
                        "jmp __tr_scale102(%pc)\n");
  EXPECT_EQ(Entry(120), "nop;nop\njmp __tr_scale118(%pc)\nlsr.l #5,%d0;lsr.l #5,%d3\n"
                        "jmp __tr_scale118(%pc)\n");
  EXPECT_EQ(Entry(32), Entry(30));
  EXPECT_EQ(SplitLines(Entry(30))[0], "adda.w #66,%a0");
}

TEST(TransparentFile, Layout) {
  const GeneratedFile& f = WholeFile();
  ASSERT_EQ(f.lines.size(), 9505u);
  EXPECT_EQ(f.lines[0], "#define TRANS_CLIP_HEIGHT 118 // max. height usable without crashing");
  EXPECT_EQ(f.lines[1], "");
  EXPECT_EQ(f.lines[2], "asm(\".data");
  EXPECT_EQ(f.table - 3, 9246u);  // the routines, label lines included
  EXPECT_EQ(f.lines[f.table + 241], "\");");
  EXPECT_EQ(f.lines[f.table + 242], "INTERNAL_REFERENCED unsigned short sprite_delta[120/2]={");
  EXPECT_EQ(f.lines[f.table + 243], "(63<<8)/2,(63<<8)/4,(63<<8)/6,(63<<8)/8,(63<<8)/10,");
  EXPECT_EQ(f.lines[f.table + 244], "(63<<8)/12,(63<<8)/14,(63<<8)/16,(63<<8)/18,(63<<8)/20,");
  EXPECT_EQ(f.lines[f.lines.size() - 2],
            "(63<<8)/112,(63<<8)/114,(63<<8)/116,(63<<8)/118,(63<<8)/120};");
  EXPECT_EQ(f.lines.back(), "");
  EXPECT_EQ(f.table + 255, f.lines.size() - 1);  // twelve lines of elements, then the empty one
}

TEST(TransparentFile, DeltaArrayEndsTheFileWithAnEmptyLine) {
  std::string text = CaptureOutput(WriteSpriteDelta);
  EXPECT_EQ(text.substr(text.size() - 4), "};\n\n");
  for (int height = 10; height <= 110; height += 10) {
    EXPECT_NE(text.find("(63<<8)/" + std::to_string(height) + ",\n"), std::string::npos) << height;
  }
  EXPECT_EQ(text.find(",\n(63<<8)/12,"), text.find("(63<<8)/10,\n") + 10);
}

TEST(TransparentFile, LabelsAreNumberedWithoutGaps) {
  const GeneratedFile& f = WholeFile();
  std::vector<int> numbers;
  for (const std::string& line : f.lines) {
    if (line.rfind("___drtr", 0) == 0) numbers.push_back(std::stoi(line.substr(7, 4), nullptr, 16));
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  }
  ASSERT_EQ(numbers.size(), 739u);
  for (int i = 0; i < 739; ++i) EXPECT_EQ(numbers[i], i);
}

}  // namespace
