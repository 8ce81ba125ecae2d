// The timing table against the cross assembler's own encodings of every instruction form the
// generated scalers contain. Each expected count is read from the MC68000 user's manual.
#include <gtest/gtest.h>

#include <string>

#include "m68k_assembler.h"
#include "m68k_timing.h"

namespace {

struct InstructionCase {
  const char* text;  // assembled on its own; branches get a target two bytes on
  int cycles_taken;
  int cycles_not_taken;
};

// Every instruction form the generated files contain, as the cross assembler encodes it.
TEST(TimingTable, KnowsEveryInstructionTheScalersUse) {
  const InstructionCase cases[] = {
      {"tst.b %d0", 4, 4},          {"tst.w %d3", 4, 4},         {"tst.l %d0", 4, 4},
      {"btst #10,%d0", 10, 10},     {"btst #0,%d3", 10, 10},     {"btst #30,%d0", 10, 10},
      {"bpl.s 1f\nnop\n1:", 10, 8}, {"bmi.s 1f\nnop\n1:", 10, 8}, {"beq.s 1f\nnop\n1:", 10, 8},
      {"bne.s 1f\nnop\n1:", 10, 8}, {"bra.s 1f\nnop\n1:", 10, 10}, {"or.w %d1,(%a0)+", 12, 12},
      {"and.w %d2,(%a0)+", 12, 12}, {"adda.w #94,%a0", 12, 12},  {"adda.w #2,%a0", 12, 12},
      {"jmp 1f(%pc)\n1:", 10, 10},  {"nop", 4, 4},               {"swap %d0", 4, 4},
      {"lsr.l #1,%d0", 10, 10},     {"lsr.l #8,%d3", 24, 24},    {"rol.l #7,%d0", 22, 22},
      {"rol.l #3,%d0", 14, 14},     {"ror.l #1,%d0", 10, 10},    {"rol.l #8,%d0", 24, 24},
      {"rts", 16, 16},
  };
  const M68kToolPaths tools = ConfiguredToolPaths();
  for (const InstructionCase& c : cases) {
    AssembledCode code;
    std::string error;
    ASSERT_TRUE(AssembleText(tools, std::string(".data\n") + c.text + "\n", &code, &error))
        << c.text << ": " << error;
    ASSERT_GE(code.data.size(), 2u);
    const auto opcode = static_cast<uint16_t>(code.data[0] << 8 | code.data[1]);
    EXPECT_EQ(InstructionCycles(opcode, true), c.cycles_taken) << c.text;
    EXPECT_EQ(InstructionCycles(opcode, false), c.cycles_not_taken) << c.text;
  }
  // Instructions the scalers never contain are not given a time of their own.
  for (uint16_t other : {0x3200 /* move.w %d0,%d1 */, 0x4e73 /* rte */, 0x8240 /* or.w %d0,%d1 */}) {
    EXPECT_EQ(InstructionCycles(other, false), -1) << other;
  }
}

}  // namespace
