// What the target checks take from Unicorn's 68000 model, tried on small pieces of code
// assembled like the generated files: calls and returns, the condition codes a call starts
// from, the tests and branches the routines use, the stubs' address and bit arithmetic, the
// word writes and the data reads, and how a call that goes wrong is caught.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "m68k_machine.h"

namespace {

constexpr uint32_t kCodeAddress = 0x20000;
constexpr uint32_t kDataAddress = 0x40000;
constexpr uint32_t kStackTop = 0x80000;

struct Snippet {
  M68kMachine machine;
  AssembledCode code;
};

// Assembles `body` (which starts at the label "start") and loads it into a fresh model.
void Load(const std::string& body, Snippet* snippet, bool log_reads = false) {
  std::string error;
  ASSERT_TRUE(AssembleText(ConfiguredToolPaths(), ".data\nstart:\n" + body, &snippet->code,
                           &error))
      << error;
  snippet->machine.log_reads = log_reads;
  ASSERT_TRUE(OpenMachine(&snippet->machine, &error)) << error;
  ASSERT_TRUE(LoadImage(&snippet->machine, kCodeAddress, snippet->code.data, &error)) << error;
}

M68kCall CallOf(const Snippet& snippet, const std::string& label = "start") {
  M68kCall call;
  call.entry = kCodeAddress + snippet.code.symbols.at(label);
  call.registers.a[7] = kStackTop;
  call.max_instructions = 1000;
  return call;
}

TEST(Model, ReturnPopsA32BitAddress) {
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("rts\n", &snippet));
  // The return address has a non-zero upper word; a 16-bit return would miss it.
  static_assert(kM68kReturnAddress > 0xffff, "the return address needs an upper word");
  M68kCallResult result = CallSubroutine(&snippet.machine, CallOf(snippet));
  EXPECT_TRUE(result.returned) << result.fault;
  EXPECT_EQ(result.registers.a[7], kStackTop);
  EXPECT_TRUE(result.writes.empty());
  CloseMachine(&snippet.machine);
}

TEST(Model, EveryIncomingConditionCodeReachesTheCode) {
  // Each flag read back without changing any: scc, svs, seq and smi copy C, V, Z and N into a
  // byte, then roxr brings X into bit 31 of a cleared register (moveq leaves X alone).
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("scs %d0\nsvs %d1\nseq %d2\nsmi %d3\nmoveq #0,%d4\n"
                               "roxr.l #1,%d4\nrts\n",
                               &snippet));
  for (uint32_t ccr = 0; ccr <= kM68kCcrMask; ++ccr) {
    M68kCall call = CallOf(snippet);
    call.registers.sr = ccr;
    M68kCallResult result = CallSubroutine(&snippet.machine, call);
    ASSERT_TRUE(result.returned) << result.fault;
    const uint32_t seen = (result.registers.d[0] & 1 ? kM68kCcrC : 0) |
                          (result.registers.d[1] & 1 ? kM68kCcrV : 0) |
                          (result.registers.d[2] & 1 ? kM68kCcrZ : 0) |
                          (result.registers.d[3] & 1 ? kM68kCcrN : 0) |
                          (result.registers.d[4] >> 31 ? kM68kCcrX : 0);
    EXPECT_EQ(DescribeCcr(seen), DescribeCcr(ccr));
    EXPECT_EQ(result.registers.sr & 0xff00, 0u) << "left user mode";
  }
}

struct BranchCase {
  const char* test;    // the bit test
  const char* branch;  // the short branch after it
  uint32_t d0;
  bool taken;
};

TEST(Model, BitTestsAndBranches) {
  const BranchCase cases[] = {
      {"tst.b %d0", "bmi.s", 0x00000080, true},  {"tst.b %d0", "bmi.s", 0xffffff7f, false},
      {"tst.b %d0", "bpl.s", 0x0000007f, true},  {"tst.w %d0", "bmi.s", 0x00008000, true},
      {"tst.w %d0", "bpl.s", 0xffff7fff, true},  {"tst.w %d0", "bpl.s", 0x00008000, false},
      {"tst.l %d0", "bmi.s", 0x80000000, true},  {"tst.l %d0", "bpl.s", 0x7fffffff, true},
      {"tst.l %d0", "bpl.s", 0x80000000, false}, {"btst #0,%d0", "beq.s", 0xfffffffe, true},
      {"btst #0,%d0", "beq.s", 0x00000001, false}, {"btst #30,%d0", "bne.s", 0x40000000, true},
      {"btst #30,%d0", "bne.s", 0xbfffffff, false}, {"btst #17,%d0", "beq.s", 0xfffdffff, true},
  };
  for (const BranchCase& c : cases) {
    Snippet snippet;
    ASSERT_NO_FATAL_FAILURE(Load(std::string(c.test) + "\n" + c.branch +
                                     " taken\nmoveq #0,%d7\nrts\ntaken:\nmoveq #1,%d7\nrts\n",
                                 &snippet));
    M68kCall call = CallOf(snippet);
    call.registers.d[0] = c.d0;
    M68kCallResult result = CallSubroutine(&snippet.machine, call);
    ASSERT_TRUE(result.returned) << result.fault;
    EXPECT_EQ(result.registers.d[7], c.taken ? 1u : 0u)
        << c.test << " with %d0=" << std::hex << c.d0 << ", " << c.branch;
    EXPECT_EQ(result.registers.d[0], c.d0) << c.test << " changed %d0";
    CloseMachine(&snippet.machine);
  }
}

TEST(Model, StubArithmetic) {
  // adda.w sign-extends its word to 32 bits; the shifts and rotations the second stubs use.
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load(
      "adda.w #-2,%a0\nadda.w #94,%a1\nadda.w #0x7ffe,%a2\n"
      "lsr.l #5,%d0\nswap %d1;rol.l #7,%d1\nrol.l #8,%d2\nswap %d3;ror.l #1,%d3\nrts\n",
      &snippet));
  M68kCall call = CallOf(snippet);
  call.registers.a[0] = 0x00040000;
  call.registers.a[1] = 0x0004fff0;
  call.registers.a[2] = 0x00040000;
  call.registers.d[0] = 0x80000001;
  call.registers.d[1] = 0x80000101;
  call.registers.d[2] = 0x12345678;
  call.registers.d[3] = 0x00030001;
  M68kCallResult result = CallSubroutine(&snippet.machine, call);
  ASSERT_TRUE(result.returned) << result.fault;
  EXPECT_EQ(result.registers.a[0], 0x0003fffeu);
  EXPECT_EQ(result.registers.a[1], 0x0005004eu);
  EXPECT_EQ(result.registers.a[2], 0x00047ffeu);
  EXPECT_EQ(result.registers.d[0], 0x04000000u);  // zeros come in at the top
  EXPECT_EQ(result.registers.d[1], 0x80c00000u);  // rotated right by 9
  EXPECT_EQ(result.registers.d[2], 0x34567812u);
  EXPECT_EQ(result.registers.d[3], 0x80008001u);  // rotated right by 17
  CloseMachine(&snippet.machine);
}

TEST(Model, WordOrAndAndWithPostIncrement) {
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("or.w %d1,(%a0)+\nand.w %d2,(%a0)+\nrts\n", &snippet));
  const uint8_t initial[6] = {0x0f, 0x00, 0xff, 0xff, 0xaa, 0xaa};
  ASSERT_TRUE(WriteMemory(&snippet.machine, kDataAddress, initial, sizeof initial));
  M68kCall call = CallOf(snippet);
  call.registers.a[0] = kDataAddress;
  call.registers.d[1] = 0xdead00f0;
  call.registers.d[2] = 0x1234ff0f;
  M68kCallResult result = CallSubroutine(&snippet.machine, call);
  ASSERT_TRUE(result.returned) << result.fault;
  uint8_t after[6];
  ASSERT_TRUE(ReadMemory(&snippet.machine, kDataAddress, after, sizeof after));
  EXPECT_EQ(after[0] << 8 | after[1], 0x0ff0);  // only the low word of %d1
  EXPECT_EQ(after[2] << 8 | after[3], 0xff0f);
  EXPECT_EQ(after[4] << 8 | after[5], 0xaaaa);
  EXPECT_EQ(result.registers.a[0], kDataAddress + 4);
  EXPECT_EQ(result.registers.d[1], 0xdead00f0u);
  ASSERT_EQ(result.writes.size(), 2u);
  EXPECT_EQ(result.writes[0].address, kDataAddress);
  EXPECT_EQ(result.writes[0].size, 2u);
  EXPECT_EQ(result.writes[1].address, kDataAddress + 2);
  CloseMachine(&snippet.machine);
}

TEST(Model, DataReadsAreLoggedWithTheWritesAndFetchesAreNot) {
  // btst's bit number, adda's immediate and jmp's displacement are extension words: fetched,
  // never logged. or.w and and.w read their word and then write it; tst.w (%sp) reads the upper
  // half of the return address; rts reads all of it at once.
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("btst #3,%d0\nor.w %d1,(%a0)+\nadda.w #94,%a1\n"
                               "and.w %d2,(%a0)+\ntst.w (%sp)\njmp 1f(%pc)\n1:\nrts\n",
                               &snippet, true));
  M68kCall call = CallOf(snippet);
  call.registers.a[0] = kDataAddress;
  M68kCallResult result = CallSubroutine(&snippet.machine, call);
  ASSERT_TRUE(result.returned) << result.fault;
  struct Seen {
    M68kAccessKind kind;
    uint32_t address;
    uint32_t size;
  };
  const Seen want[] = {{M68kAccessKind::kRead, kDataAddress, 2},
                       {M68kAccessKind::kWrite, kDataAddress, 2},
                       {M68kAccessKind::kRead, kDataAddress + 2, 2},
                       {M68kAccessKind::kWrite, kDataAddress + 2, 2},
                       {M68kAccessKind::kRead, kStackTop - 4, 2},
                       {M68kAccessKind::kRead, kStackTop - 4, 4}};
  ASSERT_EQ(result.accesses.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(result.accesses[i].kind, want[i].kind) << "access " << i;
    EXPECT_EQ(result.accesses[i].address, want[i].address) << "access " << i;
    EXPECT_EQ(result.accesses[i].size, want[i].size) << "access " << i;
  }
  EXPECT_EQ(result.writes.size(), 2u);

  // Without log_reads the machine has no read hook and the log stays empty.
  Snippet quiet;
  ASSERT_NO_FATAL_FAILURE(Load("tst.w (%sp)\nrts\n", &quiet));
  M68kCallResult unlogged = CallSubroutine(&quiet.machine, CallOf(quiet));
  ASSERT_TRUE(unlogged.returned) << unlogged.fault;
  EXPECT_TRUE(unlogged.accesses.empty());
  CloseMachine(&snippet.machine);
  CloseMachine(&quiet.machine);
}

TEST(Model, PcRelativeJumpFromTheLoadAddress) {
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(
      Load("jmp far(%pc)\nmoveq #0,%d7\nrts\nfar:\nmoveq #1,%d7\nrts\n", &snippet));
  M68kCallResult result = CallSubroutine(&snippet.machine, CallOf(snippet));
  ASSERT_TRUE(result.returned) << result.fault;
  EXPECT_EQ(result.registers.d[7], 1u);
  CloseMachine(&snippet.machine);
}

TEST(Model, InstructionHookSeesEveryInstruction) {
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("nop\nbtst #3,%d0\nrts\n", &snippet));
  // A first call without the hook lets the model cache the code; the hook must still fire.
  ASSERT_TRUE(CallSubroutine(&snippet.machine, CallOf(snippet)).returned);
  std::vector<uint32_t> addresses;
  std::vector<uint16_t> first_words;
  uint16_t bit_number = 0;
  M68kCall call = CallOf(snippet);
  call.on_instruction = [&](uint32_t address, const uint16_t* words) {
    addresses.push_back(address);
    first_words.push_back(words[0]);
    if (words[0] == 0x0800) bit_number = words[1];  // btst #n,%d0 and its extension word
  };
  ASSERT_TRUE(CallSubroutine(&snippet.machine, call).returned);
  const uint32_t start = kCodeAddress + snippet.code.symbols.at("start");
  EXPECT_EQ(addresses, (std::vector<uint32_t>{start, start + 2, start + 6}));
  EXPECT_EQ(first_words, (std::vector<uint16_t>{0x4e71, 0x0800, 0x4e75}));
  EXPECT_EQ(bit_number, 3);
  // And it is gone for the next call.
  addresses.clear();
  ASSERT_TRUE(CallSubroutine(&snippet.machine, CallOf(snippet)).returned);
  EXPECT_TRUE(addresses.empty());
  CloseMachine(&snippet.machine);
}

TEST(Model, ReplacedCodeRunsInsteadOfTheOldTranslation) {
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("moveq #1,%d7\nrts\n", &snippet));
  ASSERT_EQ(CallSubroutine(&snippet.machine, CallOf(snippet)).registers.d[7], 1u);
  AssembledCode other;
  std::string error;
  ASSERT_TRUE(AssembleText(ConfiguredToolPaths(), ".data\nstart:\nmoveq #2,%d7\nrts\n", &other,
                           &error))
      << error;
  ASSERT_TRUE(ReplaceImages(&snippet.machine, kCodeAddress, other.data, &error)) << error;
  M68kCallResult result = CallSubroutine(&snippet.machine, CallOf(snippet));
  ASSERT_TRUE(result.returned) << result.fault;
  EXPECT_EQ(result.registers.d[7], 2u);
  ASSERT_EQ(snippet.machine.images.size(), 1u);
  CloseMachine(&snippet.machine);
}

TEST(Model, CallsThatGoWrongAreCaught) {
  Snippet snippet;
  ASSERT_NO_FATAL_FAILURE(Load("loop:\nbra.s loop\nbad:\nillegal\nstack:\nmove.l (%a7),-(%a7)\nrts\n"
                               "scribble:\nlea fine(%pc),%a1\nmove.l #0x7e024e75,(%a1)\nrts\n"
                               "fine:\nmoveq #1,%d7\nrts\n",
                               &snippet));
  M68kCallResult runaway = CallSubroutine(&snippet.machine, CallOf(snippet, "loop"));
  EXPECT_FALSE(runaway.returned);
  EXPECT_NE(runaway.fault.find("still running"), std::string::npos) << runaway.fault;
  M68kCallResult illegal = CallSubroutine(&snippet.machine, CallOf(snippet, "bad"));
  EXPECT_FALSE(illegal.returned);
  EXPECT_NE(illegal.fault.find("illegal instruction"), std::string::npos) << illegal.fault;
  M68kCallResult lost = CallSubroutine(&snippet.machine, CallOf(snippet, "stack"));
  EXPECT_FALSE(lost.returned) << "a return with the stack pointer off counts as a return";
  // Code that overwrites code (here "fine" with moveq #2) is logged, and the code is restored.
  M68kCallResult scribble = CallSubroutine(&snippet.machine, CallOf(snippet, "scribble"));
  ASSERT_EQ(scribble.writes.size(), 1u);
  EXPECT_EQ(scribble.writes[0].address, kCodeAddress + snippet.code.symbols.at("fine"));
  EXPECT_EQ(scribble.writes[0].size, 4u);
  // The machine still works after each of them.
  M68kCallResult fine = CallSubroutine(&snippet.machine, CallOf(snippet, "fine"));
  EXPECT_TRUE(fine.returned) << fine.fault;
  EXPECT_EQ(fine.registers.d[7], 1u);
  CloseMachine(&snippet.machine);
}

}  // namespace
