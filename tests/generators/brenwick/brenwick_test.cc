// The opaque file's own text: the short tests of the sign bits, the capped and clipped routines,
// and the second stub at the bounds of each of its forms.
#include "opaque_scalers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scaler_sources.h"
#include "test_support.h"

namespace {

std::vector<std::string> RoutineLines(int height) {
  return SplitLines(CaptureText([&](TextOut& out) {
    LabelCounter labels;
    brenwick::GenerateSingleScaler(out, labels, height);
  }));
}

TEST(OpaqueRoutine, ShortTestsForSignBitsAndCappedBlocks) {
  // Height 14, sixth run: source row 24, bit 7. Height 16, fifth run: source row 16, bit 15.
  // A continuing one-row run takes seven lines.
  const std::vector<std::string> h14 = RoutineLines(14);
  EXPECT_EQ(h14[5 * 7], "tst.b %d0");
  EXPECT_EQ(h14[5 * 7 + 1], "bpl.s ___a0005");
  EXPECT_EQ(RoutineLines(16)[4 * 7], "tst.w %d0");
  // Height 166 starts at source row 13 with a three-row run.
  const std::vector<std::string> h166 = RoutineLines(166);
  EXPECT_EQ(h166[0], "btst #18,%d0");
  EXPECT_EQ(JoinLines({h166.begin() + 1, h166.begin() + 6}),
            "beq.s ___a0000\nor.w %d1,(%a0)+\nor.w %d1,(%a0)+\nor.w %d1,(%a0)+\nbra.s ___c0000\n");
  // Height 96: the last run covers two rows but writes one.
  const std::vector<std::string> h96 = RoutineLines(96);
  ASSERT_GE(h96.size(), 5u);
  EXPECT_EQ(JoinLines({h96.end() - 5, h96.end()}),
            "or.w %d1,(%a0)+\nrts\n___a001f:\nand.w %d2,(%a0)+\nrts\n");
}

std::vector<std::string> EntryLines(int height, int lsr) {
  return SplitLines(CaptureText([&](TextOut& out) { brenwick::WriteEntry(out, height, lsr); }));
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
    const std::vector<std::string> lines = EntryLines(130, lsr);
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
  for (const auto& [height, set_up] : cases) EXPECT_EQ(EntryLines(height, 0)[0], set_up) << height;
}

}  // namespace
