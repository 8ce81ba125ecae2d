// The opaque scaler file: routines verbatim where they are small, the jump table's stubs at
// their bounds, and the facts of the whole file.
#include "opaque_scalers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scale_walk.h"
#include "test_support.h"

namespace {

using namespace brenwick;

std::string RoutineText(int height, int first_label) {
  label_nr = first_label;
  return CaptureOutput([&](std::FILE* out) { GenerateSingleScaler(out, height); });
}

TEST(OpaqueRoutine, HeightTwo) {
  EXPECT_EQ(RoutineText(2, 0),
            "tst.l %d0\n"
            "bpl.s ___a0000\n"
            "or.w %d1,(%a0)+\n"
            "rts\n"
            "___a0000:\n"
            "and.w %d2,(%a0)+\n"
            "rts\n");
}

TEST(OpaqueRoutine, HeightFour) {
  EXPECT_EQ(RoutineText(4, 1),
            "tst.l %d0\n"
            "bpl.s ___a0001\n"
            "or.w %d1,(%a0)+\n"
            "bra.s ___c0001\n"
            "___a0001:\n"
            "and.w %d2,(%a0)+\n"
            "___c0001:\n"
            "btst #10,%d0\n"
            "beq.s ___a0002\n"
            "or.w %d1,(%a0)+\n"
            "rts\n"
            "___a0002:\n"
            "and.w %d2,(%a0)+\n"
            "rts\n");
}

TEST(OpaqueRoutine, ShortTestsForSignBitsAndCappedBlocks) {
  // Height 14, sixth run: source row 24, bit 7. Height 16, fifth run: source row 16, bit 15.
  // A continuing one-row run takes seven lines.
  std::vector<std::string> h14 = SplitLines(RoutineText(14, 0));
  EXPECT_EQ(h14[5 * 7], "tst.b %d0");
  EXPECT_EQ(h14[5 * 7 + 1], "bpl.s ___a0005");
  std::vector<std::string> h16 = SplitLines(RoutineText(16, 0));
  EXPECT_EQ(h16[4 * 7], "tst.w %d0");
  // Height 166 starts at source row 13 with a three-row run.
  std::vector<std::string> h166 = SplitLines(RoutineText(166, 0));
  EXPECT_EQ(h166[0], "btst #18,%d0");
  EXPECT_EQ(h166[2], "or.w %d1,(%a0)+");
  EXPECT_EQ(h166[4], "or.w %d1,(%a0)+");
  // Height 96: the last run covers two rows but writes one.
  std::vector<std::string> h96 = SplitLines(RoutineText(96, 0));
  ASSERT_GE(h96.size(), 5u);
  EXPECT_EQ(JoinLines({h96.end() - 5, h96.end()}),
            "or.w %d1,(%a0)+\nrts\n___a001f:\nand.w %d2,(%a0)+\nrts\n");
}

TEST(OpaqueRoutine, WordsWrittenIsTheSumOfWriteCounts) {
  // Height 66 writes 34 words although it covers 33 rows.
  std::string text = RoutineText(66, 0);
  std::size_t ors = 0;
  for (std::size_t at = text.find("or.w"); at != std::string::npos; at = text.find("or.w", at + 1)) ++ors;
  EXPECT_EQ(ors, 34u);
}

TEST(OpaqueEntry, SecondStubAtItsRangeBounds) {
  const std::pair<int, const char*> cases[] = {
      {8, "lsr.l #8,%d0;nop /* lsr = 8 */"},       {9, "swap %d0;rol.l #7,%d0 /* lsr = 9 */"},
      {15, "swap %d0;rol.l #1,%d0 /* lsr = 15 */"}, {16, "swap %d0;nop /* lsr = 16 */"},
      {17, "swap %d0;ror.l #1,%d0 /* lsr = 17 */"}, {23, "swap %d0;ror.l #7,%d0 /* lsr = 23 */"},
      {24, "rol.l #8,%d0;nop /* lsr = 24 */"},      {31, "rol.l #1,%d0;nop /* lsr = 31 */"},
      {32, "nop;nop /* lsr = 32 */"},              {0, "nop;nop /* lsr = 0 */"},
      {1, "lsr.l #1,%d0;nop /* lsr = 1 */"},       {-2961, "nop;nop /* lsr = -2961 */"},
  };
  for (const auto& [lsr, set_up] : cases) {
    std::vector<std::string> lines =
        SplitLines(CaptureOutput([lsr = lsr](std::FILE* out) { WriteEntry(out, 130, lsr); }));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "nop;nop");
    EXPECT_EQ(lines[1], "jmp __scale130(%pc)");
    EXPECT_EQ(lines[2], set_up) << lsr;
    EXPECT_EQ(lines[3], "jmp __scale130(%pc)");
  }
}

TEST(OpaqueEntry, FirstStubAdvancesShortColumns) {
  const std::pair<int, const char*> cases[] = {
      {2, "adda.w #94,%a0"}, {4, "adda.w #92,%a0"}, {96, "adda.w #0,%a0"}, {98, "nop;nop"}};
  for (const auto& [height, set_up] : cases) {
    std::vector<std::string> lines =
        SplitLines(CaptureOutput([height = height](std::FILE* out) {
          WriteEntry(out, height, 0);
        }));
    EXPECT_EQ(lines[0], set_up) << height;
  }
}

const GeneratedFile& WholeFile() {
  static const GeneratedFile file = GenerateInMemory(GenerateScalers, "ScalerJumpTable:");
  return file;
}

TEST(OpaqueFile, OpensAndClosesAsTheEngineExpects) {
  const GeneratedFile& f = WholeFile();
  ASSERT_GE(f.lines.size(), 4u);
  EXPECT_EQ(f.lines[0], "#define CLIP_HEIGHT 168 // max. height usable without crashing");
  EXPECT_EQ(f.lines[1], "");
  EXPECT_EQ(f.lines[2], "asm(\".data");
  EXPECT_EQ(f.lines[3], "__scale002:");
  EXPECT_EQ(f.lines.back(), "\");");
  ASSERT_LT(f.table, f.lines.size());
  EXPECT_EQ(f.lines.size() - f.table - 2, 340u);  // 85 entries between label and closing line
}

TEST(OpaqueFile, LabelsAreNumberedWithoutGapsOrRepeats) {
  const GeneratedFile& f = WholeFile();
  std::vector<int> numbers;
  std::set<std::string> routines;
  for (const std::string& line : f.lines) {
    if (line.rfind("___a", 0) == 0) numbers.push_back(std::stoi(line.substr(4, 4), nullptr, 16));
    if (line.rfind("__scale", 0) == 0) routines.insert(line);
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
  ASSERT_EQ(numbers.size(), 1492u);
  for (int i = 0; i < 1492; ++i) EXPECT_EQ(numbers[i], i);
  EXPECT_EQ(routines.size(), 66u);
}

TEST(OpaqueFile, EntriesCopyTheirRoutineHeightsEntry) {
  const GeneratedFile& f = WholeFile();
  auto entry = [&](int height) { return EntryText(f, height); };
  EXPECT_EQ(entry(2), "adda.w #94,%a0\njmp __scale002(%pc)\nnop;nop /* lsr = -2961 */\n"
                      "jmp __scale002(%pc)\n");
  EXPECT_EQ(entry(112), "nop;nop\njmp __scale110(%pc)\nlsr.l #4,%d0;nop /* lsr = 4 */\n"
                        "jmp __scale110(%pc)\n");
  EXPECT_EQ(entry(110), entry(112));
  EXPECT_EQ(entry(134), "nop;nop\njmp __scale130(%pc)\nlsr.l #8,%d0;nop /* lsr = 8 */\n"
                        "jmp __scale130(%pc)\n");
  EXPECT_EQ(entry(170), "nop;nop\njmp __scale166(%pc)\nswap %d0;rol.l #3,%d0 /* lsr = 13 */\n"
                        "jmp __scale166(%pc)\n");
  EXPECT_EQ(entry(88), "adda.w #8,%a0\njmp __scale088(%pc)\nnop;nop /* lsr = -2 */\n"
                       "jmp __scale088(%pc)\n");
  EXPECT_EQ(SplitLines(entry(90))[2], "nop;nop /* lsr = -2 */");
  EXPECT_EQ(SplitLines(entry(98))[0], "nop;nop");
  EXPECT_EQ(SplitLines(entry(98))[2], "nop;nop /* lsr = 0 */");
  EXPECT_EQ(SplitLines(entry(96))[0], "adda.w #0,%a0");
}

}  // namespace
