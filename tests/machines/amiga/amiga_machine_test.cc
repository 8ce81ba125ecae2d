// The Amiga harness itself, on small pieces of code: what a call gets and what comes back when
// it does not do what was expected (every register, the status register, the area around %a0),
// and every way a run goes wrong turned into a message that names the call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "amiga_calls.h"
#include "test_code.h"

namespace {

// What a call that changes nothing leaves.
AmigaExpectation Unchanged(const AmigaCall& call) {
  const MachineCall input = AmigaCallInput(call);
  AmigaExpectation expected;
  std::copy(input.d, input.d + 8, expected.d);
  std::copy(input.a, input.a + 7, expected.a);
  expected.a[0] = AmigaA0OnEntry();
  expected.a[7] = AmigaA7OnEntry();
  expected.area = input.area;
  return expected;
}

std::vector<AmigaCall> SomeCalls(int count) {
  std::vector<AmigaCall> calls;
  for (int i = 0; i < count; ++i) {
    AmigaCall call;
    call.d0 = 0x01020304u * static_cast<uint32_t>(i + 1);
    call.d3 = 0xf0e0d0c0u - static_cast<uint32_t>(i);
    call.ccr = static_cast<uint8_t>(i * 7);
    call.pool_word = static_cast<uint16_t>(97 * i);
    calls.push_back(call);
  }
  return calls;
}

TEST(AmigaCalls, OnlyTheCallsThatDifferComeBackWithEverythingTheyLeft) {
  // Every call stores the status register at -2(%a0), inverts the word at %a0 and changes %d5
  // and %a0. The expectation says so for the first call; the others are expected to leave %d5
  // one higher, so that they all differ, more than a run sends in full.
  const AssembledCode code = AssembleTestCode(
      "move.w %sr,-2(%a0)\nnot.w (%a0)\naddq.l #3,%d5\naddq.l #2,%a0\nrts\n");
  const std::vector<AmigaCall> calls = SomeCalls(static_cast<int>(kAmigaShownMismatches) + 4);
  std::vector<AmigaExpectation> expected;
  for (const AmigaCall& call : calls) {
    AmigaExpectation want = Unchanged(call);
    want.d[5] += 4;
    want.a[0] += 2;
    want.area[kCallWordsBeforeA0 - 1] =
        static_cast<uint16_t>(kAmigaCallSystemByte | (call.ccr & 0x1f));
    want.area[kCallWordsBeforeA0] = static_cast<uint16_t>(~want.area[kCallWordsBeforeA0]);
    expected.push_back(want);
  }
  expected[0].d[5] -= 1;
  AmigaRun run;
  MachineFailure failure;
  ASSERT_TRUE(
      RunCallsOnAmiga(SinglePiece(code), calls, expected, AmigaRunOptions{}, &run, &failure))
      << failure.message;
  EXPECT_EQ(run.mismatched_calls, static_cast<int>(calls.size()) - 1);
  ASSERT_EQ(run.shown.size(), kAmigaShownMismatches);
  for (std::size_t i = 0; i < run.shown.size(); ++i) {
    const AmigaMismatch& mismatch = run.shown[i];
    EXPECT_EQ(mismatch.call, static_cast<int>(i) + 1);
    const MachineCallResult& result = mismatch.result;
    const MachineCall input = AmigaCallInput(calls[static_cast<std::size_t>(mismatch.call)]);
    for (int r = 0; r < 8; ++r) {
      EXPECT_EQ(result.d[r], input.d[r] + (r == 5 ? 3 : 0)) << "%d" << r;
    }
    for (int r = 1; r < 7; ++r) EXPECT_EQ(result.a[r], input.a[r]) << "%a" << r;
    EXPECT_EQ(result.a[0], AmigaA0OnEntry() + 2);
    EXPECT_EQ(result.a[7], AmigaA7OnEntry());
    EXPECT_EQ(result.a0_on_entry, AmigaA0OnEntry());
    EXPECT_EQ(result.sr_on_entry, kAmigaCallSystemByte | input.ccr);
    EXPECT_EQ(result.sr & 0xff00, kAmigaCallSystemByte);
    std::vector<uint16_t> area = input.area;
    area[kCallWordsBeforeA0 - 1] = result.sr_on_entry;
    area[kCallWordsBeforeA0] = static_cast<uint16_t>(~area[kCallWordsBeforeA0]);
    EXPECT_EQ(result.area, area);
  }
}

// A run that goes wrong ends with a message naming the call that was running: the third of
// four, which the code tells from the others by %d0.
TEST(AmigaCalls, AFaultNamesTheCallThatRaisedIt) {
  struct Case {
    const char* what;
    const char* fault;  // run when %d0 is 3
    const char* message;
  };
  const Case cases[] = {
      {"an address error", "move.w 1(%a0),%d1", "address error (vector 3) at pc"},
      {"a 68020 instruction", ".word 0x4c01,0x1000", "illegal instruction (vector 4) at pc"},
      {"a jump out of the code", "jmp 0x70000", "illegal instruction (vector 4) at pc 0x00070000"},
      {"an endless loop", "1: bra.s 1b", "emulated-time allowance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AssembledCode code =
        AssembleTestCode("cmpi.l #3,%d0\nbne.s 9f\n" + std::string(c.fault) + "\n9: rts\n");
    std::vector<AmigaCall> calls = SomeCalls(4);
    std::vector<AmigaExpectation> expected;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      calls[i].d0 = static_cast<uint32_t>(i + 1);
      expected.push_back(Unchanged(calls[i]));
    }
    AmigaRun run;
    MachineFailure failure;
    EXPECT_FALSE(
        RunCallsOnAmiga(SinglePiece(code), calls, expected, AmigaRunOptions{}, &run, &failure));
    EXPECT_EQ(failure.call, 2);
    EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
    EXPECT_EQ(failure.message.find("call 2: "), 0u) << failure.message;
  }
}

}  // namespace
