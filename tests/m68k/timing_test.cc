// The timing table against the cross assembler's own encodings of every instruction form the
// generated scalers contain. Each expected count is read from the MC68000 user's manual.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bus_sequence.h"
#include "m68k_assembler.h"
#include "m68k_timing.h"

// Compares what the manual's table gives; the bus sequence is checked against these below.
// Found by argument-dependent lookup, so at the type's own (global) namespace; this file only.
static bool operator==(const InstructionTiming& a, const InstructionTiming& b) {
  return a.cycles == b.cycles && a.reads == b.reads && a.writes == b.writes;
}

static std::ostream& operator<<(std::ostream& out, const InstructionTiming& t) {
  return out << t.cycles << "(" << t.reads << "/" << t.writes << ")";
}

namespace {

struct InstructionCase {
  const char* text;  // assembled on its own; branches get a target two bytes on
  InstructionTiming taken;
  InstructionTiming not_taken;
};


// Every instruction form the generated files contain, as the cross assembler encodes it.
TEST(TimingTable, KnowsEveryInstructionTheScalersUse) {
  // cycles(reads/writes), taken and not taken.
  const InstructionCase cases[] = {
      {"tst.b %d0", {4, 1, 0}, {4, 1, 0}},
      {"tst.w %d3", {4, 1, 0}, {4, 1, 0}},
      {"tst.l %d0", {4, 1, 0}, {4, 1, 0}},
      {"btst #10,%d0", {10, 2, 0}, {10, 2, 0}},
      {"btst #0,%d3", {10, 2, 0}, {10, 2, 0}},
      {"btst #30,%d0", {10, 2, 0}, {10, 2, 0}},
      {"bpl.s 1f\nnop\n1:", {10, 2, 0}, {8, 1, 0}},
      {"bmi.s 1f\nnop\n1:", {10, 2, 0}, {8, 1, 0}},
      {"beq.s 1f\nnop\n1:", {10, 2, 0}, {8, 1, 0}},
      {"bne.s 1f\nnop\n1:", {10, 2, 0}, {8, 1, 0}},
      {"bra.s 1f\nnop\n1:", {10, 2, 0}, {10, 2, 0}},
      {"or.w %d1,(%a0)+", {12, 2, 1}, {12, 2, 1}},
      {"and.w %d2,(%a0)+", {12, 2, 1}, {12, 2, 1}},
      {"adda.w #94,%a0", {12, 2, 0}, {12, 2, 0}},
      {"adda.w #2,%a0", {12, 2, 0}, {12, 2, 0}},
      {"jmp 1f(%pc)\n1:", {10, 2, 0}, {10, 2, 0}},
      {"nop", {4, 1, 0}, {4, 1, 0}},
      {"swap %d0", {4, 1, 0}, {4, 1, 0}},
      {"lsr.l #1,%d0", {10, 1, 0}, {10, 1, 0}},
      {"lsr.l #8,%d3", {24, 1, 0}, {24, 1, 0}},
      {"rol.l #7,%d0", {22, 1, 0}, {22, 1, 0}},
      {"rol.l #3,%d0", {14, 1, 0}, {14, 1, 0}},
      {"ror.l #1,%d0", {10, 1, 0}, {10, 1, 0}},
      {"rol.l #8,%d0", {24, 1, 0}, {24, 1, 0}},
      {"rts", {16, 4, 0}, {16, 4, 0}},
      // The fast layout's forms.
      {"bpl.w 1f\nnop\n1:", {10, 2, 0}, {12, 2, 0}},
      {"bne.w 1f\nnop\n1:", {10, 2, 0}, {12, 2, 0}},
      {"bra.w 1f\nnop\n1:", {10, 2, 0}, {10, 2, 0}},
      {"lea 94(%a0),%a0", {8, 2, 0}, {8, 2, 0}},
      {"addq.w #4,%a0", {8, 1, 0}, {8, 1, 0}},
      {"addq.w #2,%a0", {8, 1, 0}, {8, 1, 0}},
  };
  const M68kToolPaths tools = ConfiguredToolPaths();
  for (const InstructionCase& c : cases) {
    AssembledCode code;
    std::string error;
    ASSERT_TRUE(AssembleText(tools, std::string(".data\n") + c.text + "\n", &code, &error))
        << c.text << ": " << error;
    ASSERT_GE(code.data.size(), 2u);
    const auto opcode = static_cast<uint16_t>(code.data[0] << 8 | code.data[1]);
    EXPECT_EQ(TimingOf(opcode, true), c.taken) << c.text;
    EXPECT_EQ(TimingOf(opcode, false), c.not_taken) << c.text;
    // The order of the bus cycles, given apart, holds the same cycles and accesses.
    for (bool taken : {true, false}) {
      const InstructionTiming timing = TimingOf(opcode, taken);
      const BusSequenceCount count = CountBusSequence(timing.bus);
      EXPECT_TRUE(count.ok) << c.text << ": " << (timing.bus ? timing.bus : "no sequence");
      EXPECT_EQ(count.cycles, timing.cycles) << c.text << ": " << timing.bus;
      EXPECT_EQ(count.reads, timing.reads) << c.text << ": " << timing.bus;
      EXPECT_EQ(count.writes, timing.writes) << c.text << ": " << timing.bus;
      EXPECT_NE(timing.form, nullptr) << c.text;
    }
  }
  // Instructions the scalers never contain are not given a time of their own.
  for (uint16_t other : {0x3200 /* move.w %d0,%d1 */, 0x4e73 /* rte */, 0x8240 /* or.w %d0,%d1 */}) {
    EXPECT_EQ(TimingOf(other, false).cycles, -1) << other;
  }
}

// On the ST's bus an access waits for the next multiple of 4 clocks; idle clocks do not.
TEST(StBus, StartsEveryAccessOnAMultipleOfFour) {
  struct Case {
    int start;
    const char* sequence;
    int end;  // -1: malformed
  };
  const Case cases[] = {
      {0, "np", 4},          {2, "np", 8},           {0, "nr np nw", 12},
      {0, "n np np", 12},    {2, "n np np", 12},     {0, "np np n", 10},
      {0, "nn np", 8},       {2, "nn np", 12},       {0, "np nn n", 10},
      {10, "nn np", 20},     {10, "n np np", 20},    {0, "nU nu np np", 16},
      {0, "", 0},            {0, "np  np", 8},       {0, "nx", -1},
      {0, "p", -1},          {0, "npnp", -1},        {0, "nnn", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOnStBus(c.start, c.sequence), c.end) << c.start << " \"" << c.sequence << "\"";
    EXPECT_EQ(CountBusSequence(c.sequence).ok, c.end >= 0) << c.sequence;
  }
}

}  // namespace
