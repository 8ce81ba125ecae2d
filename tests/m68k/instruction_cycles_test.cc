// The general timing table (instruction_cycles.h) against the cross assembler's encodings of the
// forms the unpacker runs. Each expected count is read from the MC68000 user's manual: the
// effective-address, move, standard, immediate, single-operand, shift, bit, branch and
// miscellaneous instruction tables.
#include "instruction_cycles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "m68k_assembler.h"

namespace {

// Assembles small m68k instructions, passes their encoded words to CyclesOf and compares the
// result with hand-entered counts. CyclesOf gets the words, the instruction's address and the
// address executed next, and it is from the last two that it tells a taken branch from one that
// falls through. The tests cover exact times and upper bounds, both outcomes of branches, and
// forms that must come back as -1. Each test needs the assembler to succeed first, since the words
// are read straight from its output.
struct CyclesCase {
  const char* text;
  int cycles;
  int bytes;
  // Rows that leave this out require the count to be exact, because the flag is compared too.
  bool upper_bound = false;
};

// Each instruction in a slot of 16 bytes of its own, its words read back.
constexpr uint32_t kSlot = 16;

TEST(InstructionCycles, TheManualsTimesOfTheUnpackersForms) {
  // Some counts depend on operands held in the words. mulu takes 38 clocks plus 2 for each one bit
  // of the source, plus 4 for the immediate: 63 has six ones, giving 54, and 12 has two, giving
  // 46. Pushing ten long registers with movem takes 8 + 10 * 8 = 88.
  const CyclesCase cases[] = {
      {"moveq #-1,%d1", 4, 2},
      {"move.w %d0,%d1", 4, 2},
      {"move.b (%a2)+,%d3", 8, 2},
      {"move.b 2(%a0),%d0", 12, 4},
      {"move.w %d0,(%a1)+", 8, 2},
      {"move.w %d1,-(%sp)", 8, 2},
      {"move.l %d1,(%a4)+", 12, 2},
      {"move.w 4(%pc),(%a1)+", 16, 4},
      {"move.l 4(%pc),(%a4)+", 24, 4},
      {"move.b 0(%a0,%d0.w),%d1", 14, 4},
      {"move.w %d6,-154(%a6)", 12, 4},
      {"movea.w -154(%a6),%a4", 12, 4},
      {"move.l -160(%a6),%a0", 16, 4},
      {"add.w %d0,%d0", 4, 2},
      {"add.w %a0,%d5", 4, 2},
      {"add.w -6(%a6),%d2", 12, 4},
      {"add.l %d0,%d1", 8, 2},
      {"sub.l %a5,%d0", 8, 2},
      {"cmp.b -1(%a4),%d3", 12, 4},
      {"cmp.l %d1,%d0", 6, 2},
      {"cmpa.l %a4,%a0", 6, 2},
      {"cmpa.w -146(%a6),%a4", 14, 4},
      {"adda.w %d0,%a4", 8, 2},
      {"suba.l %a0,%a0", 8, 2},
      {"or.b %d0,-1(%a1)", 16, 4},
      {"or.w 4(%pc),%d0", 12, 4},
      {"and.w %d0,%d1", 4, 2},
      {"eor.w %d1,%d0", 4, 2},
      {"cmp.w #96,%d2", 8, 4},
      {"cmpi.w #96,%d2", 8, 4},
      {"andi.w #0x0e00,%d0", 8, 4},
      {"cmpi.b #1,-156(%a6)", 16, 6},
      {"addq.w #1,%d0", 4, 2},
      {"addq.l #2,%a1", 8, 2},
      {"addq.w #1,-138(%a6)", 16, 4},
      {"subq.l #1,%d0", 8, 2},
      {"clr.l -160(%a6)", 24, 4},
      {"clr.b 1(%a1)", 16, 4},
      {"tst.w %d5", 4, 2},
      {"tst.w -2(%a6)", 12, 4},
      {"tst.w 0(%a0,%d1.w)", 14, 4},
      {"neg.w %d1", 4, 2},
      {"ext.w %d0", 4, 2},
      {"swap %d6", 4, 2},
      {"addx.b %d7,%d7", 4, 2},
      {"addx.w %d0,%d0", 4, 2},
      {"lsl.w #8,%d0", 22, 2},
      {"lsr.w #1,%d0", 8, 2},
      {"btst #1,%d0", 10, 4},
      {"btst #1,-156(%a6)", 16, 6},
      {"bclr #0,%d0", 14, 4, true},
      {"bset %d1,%d0", 8, 2, true},
      {"seq %d3", 6, 2, true},
      {"mulu #63,%d0", 54, 4},
      {"mulu #12,%d6", 46, 4},
      {"divu %d6,%d3", 140, 2, true},
      {"lea 6(%a0),%a2", 8, 4},
      {"lea 0(%a0,%d0.l),%a2", 12, 4},
      {"lea 4(%pc),%a0", 8, 4},
      {"lea (%a0),%a1", 4, 2},
      {"movem.l %d2-%d7/%a2-%a5,-(%sp)", 88, 4},
      {"movem.l (%sp)+,%d2-%d7/%a2-%a5", 92, 4},
      {"movem.w (%sp)+,%d5-%d6", 20, 4},
      {"movem.l 8(%sp),%d6", 24, 6},
      {"link %a6,#-136", 16, 4},
      {"unlk %a6", 12, 2},
      {"rts", 16, 2},
      {"nop", 4, 2},
      {"jmp 4(%pc)", 10, 4},
      {"jsr 4(%pc)", 18, 4},
  };
  std::string source = ".data\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    source += ".org " + std::to_string(i * kSlot) + "\n" + cases[i].text + "\n";
  }
  // Pads the last slot to its full 16 bytes; without it, reading five words there would run past
  // the end of the assembled data.
  source += ".org " + std::to_string(std::size(cases) * kSlot) + "\n";
  AssembledCode code;
  std::string error;
  ASSERT_TRUE(AssembleText(ConfiguredToolPaths(), source, &code, &error)) << error;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Five words, 10 bytes, is the longest 68000 instruction, so one always fits in a slot.
    uint16_t words[5];
    for (std::size_t w = 0; w < 5; ++w) {
      const std::size_t at = i * kSlot + 2 * w;
      // The 68000 is big-endian: bytes 0x4e 0x75 make the word 0x4e75.
      words[w] = static_cast<uint16_t>(code.data[at] << 8 | code.data[at + 1]);
    }
    const uint32_t address = static_cast<uint32_t>(i * kSlot);
    const InstructionCycles cycles = CyclesOf(words, address, address + kSlot);
    EXPECT_EQ(cycles.cycles, cases[i].cycles) << cases[i].text;
    EXPECT_EQ(cycles.bytes, cases[i].bytes) << cases[i].text;
    EXPECT_EQ(cycles.upper_bound, cases[i].upper_bound) << cases[i].text;
  }
}

// Branches and dbra: taken where the next instruction is not the one after them.
TEST(InstructionCycles, ABranchTakenOrNot) {
  struct BranchCase {
    const char* text;
    int taken;
    int not_taken;
  };
  const BranchCase cases[] = {
      {"bne.s 1f", 10, 8},   {"bne.w 1f", 10, 12}, {"bra.s 1f", 10, 10},
      {"bra.w 1f", 10, 10},  {"bsr.s 1f", 18, 18}, {"bsr.w 1f", 18, 18},
      {"dbra %d1,1f", 10, 14},
  };
  for (const BranchCase& c : cases) {
    AssembledCode code;
    std::string error;
    // The two nops keep the target away from the next instruction, as a short branch cannot encode
    // a displacement of zero. For bne.s at 0 the target is 6.
    ASSERT_TRUE(AssembleText(ConfiguredToolPaths(),
                             std::string(".data\n") + c.text + "\nnop\nnop\n1:\nnop\n", &code,
                             &error))
        << error;
    uint16_t words[5] = {};
    // A short branch gives only 8 bytes in all, so the fifth word keeps its zero.
    for (std::size_t w = 0; w < 5 && 2 * w + 1 < code.data.size(); ++w) {
      words[w] = static_cast<uint16_t>(code.data[2 * w] << 8 | code.data[2 * w + 1]);
    }
    // 0x100 is not the label's address; it only has to differ from the address after the branch, 2
    // or 4.
    const InstructionCycles probe = CyclesOf(words, 0, 0x100);
    EXPECT_EQ(probe.cycles, c.taken) << c.text;
    // The code starts at 0, so the instruction's length is also the address of the one after it.
    EXPECT_EQ(CyclesOf(words, 0, static_cast<uint32_t>(probe.bytes)).cycles, c.not_taken)
        << c.text;
  }
}

TEST(InstructionCycles, AFormItDoesNotKnowIsSaidSo) {
  for (const char* text : {"muls %d0,%d1", "divs %d0,%d1", "lsl.w (%a0)", "trap #1"}) {
    AssembledCode code;
    std::string error;
    ASSERT_TRUE(AssembleText(ConfiguredToolPaths(), std::string(".data\n") + text + "\n", &code,
                             &error))
        << error;
    // All four are one-word instructions, so the zeros that follow are not operands and 2 is the
    // next address.
    uint16_t words[5] = {static_cast<uint16_t>(code.data[0] << 8 | code.data[1])};
    EXPECT_EQ(CyclesOf(words, 0, 2).cycles, -1) << text;
  }
}

}  // namespace
