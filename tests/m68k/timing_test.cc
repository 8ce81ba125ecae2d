// The timing table against the cross assembler's own encodings of every instruction form the
// generated scalers contain. Each expected count is read from the MC68000 user's manual.
#include <gtest/gtest.h>

#include <ostream>
#include <iterator>
#include <string>
#include <vector>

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
  const char* text;  // in a slot of its own; branches get a target two bytes on
  const char* form;  // the form messages name it by, taken where that matters
  InstructionTiming taken;
  InstructionTiming not_taken;
  const char* not_taken_form = nullptr;  // where it differs from the taken one
};

// The first word of each instruction as the cross assembler encodes it: all in one run of it,
// each at its own 16-byte slot.
constexpr size_t kSlotBytes = 16;

std::vector<uint16_t> AssembledOpcodes(const std::vector<const char*>& texts) {
  std::string source = ".data\n";
  for (size_t i = 0; i < texts.size(); ++i) {
    source += ".org " + std::to_string(i * kSlotBytes) + "\n" + texts[i] + "\n";
  }
  AssembledCode code;
  std::string error;
  EXPECT_TRUE(AssembleText(ConfiguredToolPaths(), source, &code, &error)) << error;
  std::vector<uint16_t> opcodes;
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t at = i * kSlotBytes;
    opcodes.push_back(at + 1 < code.data.size()
                          ? static_cast<uint16_t>(code.data[at] << 8 | code.data[at + 1])
                          : uint16_t{0});
  }
  return opcodes;
}


// Every instruction form the generated files contain, as the cross assembler encodes it.
TEST(TimingTable, KnowsEveryInstructionTheScalersUse) {
  // cycles(reads/writes), taken and not taken.
  const InstructionCase cases[] = {
      {"tst.b %d0", "tst %dN", {4, 1, 0}, {4, 1, 0}},
      {"tst.w %d3", "tst %dN", {4, 1, 0}, {4, 1, 0}},
      {"tst.l %d0", "tst %dN", {4, 1, 0}, {4, 1, 0}},
      {"btst #10,%d0", "btst #b,%dN", {10, 2, 0}, {10, 2, 0}},
      {"btst #0,%d3", "btst #b,%dN", {10, 2, 0}, {10, 2, 0}},
      {"btst #30,%d0", "btst #b,%dN", {10, 2, 0}, {10, 2, 0}},
      {"bpl.s 1f\nnop\n1:", "bcc.s, taken", {10, 2, 0}, {8, 1, 0}, "bcc.s, not taken"},
      {"bmi.s 1f\nnop\n1:", "bcc.s, taken", {10, 2, 0}, {8, 1, 0}, "bcc.s, not taken"},
      {"beq.s 1f\nnop\n1:", "bcc.s, taken", {10, 2, 0}, {8, 1, 0}, "bcc.s, not taken"},
      {"bne.s 1f\nnop\n1:", "bcc.s, taken", {10, 2, 0}, {8, 1, 0}, "bcc.s, not taken"},
      {"bra.s 1f\nnop\n1:", "bra.s", {10, 2, 0}, {10, 2, 0}},
      {"or.w %d1,(%a0)+", "or.w %dN,(%aM)+", {12, 2, 1}, {12, 2, 1}},
      {"and.w %d2,(%a0)+", "and.w %dN,(%aM)+", {12, 2, 1}, {12, 2, 1}},
      {"adda.w #94,%a0", "adda.w #imm,%aN", {12, 2, 0}, {12, 2, 0}},
      {"adda.w #2,%a0", "adda.w #imm,%aN", {12, 2, 0}, {12, 2, 0}},
      {"jmp 1f(%pc)\n1:", "jmp d16(%pc)", {10, 2, 0}, {10, 2, 0}},
      {"nop", "nop", {4, 1, 0}, {4, 1, 0}},
      {"swap %d0", "swap %dN", {4, 1, 0}, {4, 1, 0}},
      {"lsr.l #1,%d0", "lsr.l #n,%dN", {10, 1, 0}, {10, 1, 0}},
      {"lsr.l #8,%d3", "lsr.l #n,%dN", {24, 1, 0}, {24, 1, 0}},
      {"rol.l #7,%d0", "rol.l #n,%dN", {22, 1, 0}, {22, 1, 0}},
      {"rol.l #3,%d0", "rol.l #n,%dN", {14, 1, 0}, {14, 1, 0}},
      {"ror.l #1,%d0", "ror.l #n,%dN", {10, 1, 0}, {10, 1, 0}},
      {"rol.l #8,%d0", "rol.l #n,%dN", {24, 1, 0}, {24, 1, 0}},
      {"rts", "rts", {16, 4, 0}, {16, 4, 0}},
      // The fast layout's forms.
      {"bpl.w 1f\nnop\n1:", "bcc.w, taken", {10, 2, 0}, {12, 2, 0}, "bcc.w, not taken"},
      {"bne.w 1f\nnop\n1:", "bcc.w, taken", {10, 2, 0}, {12, 2, 0}, "bcc.w, not taken"},
      {"bra.w 1f\nnop\n1:", "bra.w", {10, 2, 0}, {10, 2, 0}},
      {"lea 94(%a0),%a0", "lea d16(%aN),%aM", {8, 2, 0}, {8, 2, 0}},
      {"addq.w #4,%a0", "addq.w #n,%aN", {8, 1, 0}, {8, 1, 0}},
      {"addq.w #2,%a0", "addq.w #n,%aN", {8, 1, 0}, {8, 1, 0}},
      {"cmpi.w #49152,%d0", "cmpi.b/w #imm,%dN", {8, 2, 0}, {8, 2, 0}},
      {"cmpi.b #64,%d3", "cmpi.b/w #imm,%dN", {8, 2, 0}, {8, 2, 0}},
  };
  // Neighbours of those forms that the scalers never contain: the other branches, sizes,
  // addressing modes and shift counts.
  const std::vector<const char*> others = {
      "bsr.s 1f\nnop\n1:", "lea (%a0),%a1", "addq.l #4,%a0",  "bsr.w 1f\n1:",
      "move.w %d0,%d1",     "rte",           "or.w %d0,%d1",   "and.w %d2,(%a0)",
      "or.w %d1,-(%a0)",    "adda.l #2,%a0", "jmp (%a0)",      "lsr.w #1,%d0",
      "lsr.l %d1,%d0",      "btst %d1,%d0",  "cmpi.l #1,%d0",  "cmpi.w #1,(%a0)",
      "cmp.w %d1,%d0"};
  std::vector<const char*> texts;
  for (const InstructionCase& c : cases) texts.push_back(c.text);
  texts.insert(texts.end(), others.begin(), others.end());
  const std::vector<uint16_t> opcodes = AssembledOpcodes(texts);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const InstructionCase& c = cases[i];
    const uint16_t opcode = opcodes[i];
    EXPECT_EQ(TimingOf(opcode, true), c.taken) << c.text;
    EXPECT_EQ(TimingOf(opcode, false), c.not_taken) << c.text;
    for (bool taken : {true, false}) {
      const InstructionTiming timing = TimingOf(opcode, taken);
      // The row is the one for this instruction, not another form's with the same time.
      const char* form = !taken && c.not_taken_form != nullptr ? c.not_taken_form : c.form;
      EXPECT_STREQ(timing.form, form) << c.text << (taken ? ", taken" : ", not taken");
      // The order of the bus cycles, given apart, holds the same cycles and accesses.
      const BusSequenceCount count = CountBusSequence(timing.bus);
      EXPECT_TRUE(count.ok) << c.text << ": " << (timing.bus ? timing.bus : "no sequence");
      EXPECT_EQ(count.cycles, timing.cycles) << c.text << ": " << timing.bus;
      EXPECT_EQ(count.reads, timing.reads) << c.text << ": " << timing.bus;
      EXPECT_EQ(count.writes, timing.writes) << c.text << ": " << timing.bus;
    }
  }
  // Those others are not given a time of their own, least of all a neighbour's.
  for (size_t i = 0; i < others.size(); ++i) {
    const InstructionTiming timing = TimingOf(opcodes[std::size(cases) + i], false);
    EXPECT_EQ(timing.cycles, -1) << others[i] << " timed as " << (timing.form ? timing.form : "?");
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
