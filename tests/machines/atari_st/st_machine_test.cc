// The machine harness itself, on small pieces of code: what a call gets and gives back
// (every register, the condition codes, the area around %a0), calls spread over several
// emulator runs, every way a run goes wrong turned into a message that names the call, and
// cycle counts of the ST's bus, worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "st_calls.h"
#include "test_code.h"

namespace {

MachineCall CallWithRegisters() {
  MachineCall call;
  for (uint32_t r = 0; r < 8; ++r) call.d[r] = 0x10101010u * (r + 1) + 0x01020304u;
  for (uint32_t r = 1; r < 7; ++r) call.a[r] = 0xa0000000u + 0x01010101u * r;
  return call;
}

TEST(StCalls, EveryRegisterTheConditionCodesAndTheAreaGoInAndComeBack) {
  // The code stores what it got (every register and the status register) from %a0 on, marks
  // the area's first and last words, then leaves a value of its own in every register.
  std::string body = "move.w %sr,(%a0)+\n";
  for (int r = 0; r < 8; ++r) body += "move.l %d" + std::to_string(r) + ",(%a0)+\n";
  for (int r = 0; r < 7; ++r) body += "move.l %a" + std::to_string(r) + ",(%a0)+\n";
  body += "not.w -" + std::to_string(2 * kCallWordsBeforeA0 + 62) + "(%a0)\n";
  body += "not.w " + std::to_string(2 * kCallWordsFromA0 - 64) + "(%a0)\n";
  for (int r = 0; r < 8; ++r) {
    body += "move.l #" + std::to_string(0x5a000000 + r) + ",%d" + std::to_string(r) + "\n";
  }
  for (int r = 1; r < 7; ++r) {
    body += "movea.l #" + std::to_string(0x6b000000 + r) + ",%a" + std::to_string(r) + "\n";
  }
  body += "rts\n";
  const AssembledCode code = AssembleTestCode(body);

  std::vector<MachineCall> calls;
  for (uint8_t ccr : {uint8_t{0x00}, uint8_t{0x1f}, uint8_t{0x15}, uint8_t{0x0a}}) {
    MachineCall call = CallWithRegisters();
    call.ccr = ccr;
    for (int w = 0; w < kCallAreaWords; ++w) {
      call.area.push_back(static_cast<uint16_t>(w * 7 + ccr));
    }
    calls.push_back(call);
  }
  std::vector<StCallResult> results;
  MachineFailure failure;
  ASSERT_TRUE(RunCallsOnSt(SinglePiece(code), calls, StRunOptions{}, &results, &failure))
      << failure.message;
  ASSERT_EQ(results.size(), calls.size());

  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    const MachineCall& call = calls[i];
    const MachineCallResult& result = results[i].outcome;
    // What the code saw, read from the area: 1 word of status register, then 15 longs.
    auto word = [&](int w) {
      return result.area[static_cast<std::size_t>(kCallWordsBeforeA0 + w)];
    };
    auto saved = [&](int index) {
      return static_cast<uint32_t>(word(1 + 2 * index)) << 16 | word(2 + 2 * index);
    };
    EXPECT_EQ(word(0) & 0x1f, call.ccr);
    EXPECT_EQ(word(0) & 0xff00, 0x0700) << "user mode, interrupts masked";
    EXPECT_EQ(result.sr_on_entry, word(0));
    for (int r = 0; r < 8; ++r) EXPECT_EQ(saved(r), call.d[r]) << "%d" << r << " on entry";
    EXPECT_EQ(saved(8), result.a0_on_entry + 34) << "%a0 after 17 words stored";
    for (int r = 1; r < 7; ++r) EXPECT_EQ(saved(8 + r), call.a[r]) << "%a" << r << " on entry";

    // What it left.
    for (uint32_t r = 0; r < 8; ++r) EXPECT_EQ(result.d[r], 0x5a000000u + r) << "%d" << r;
    EXPECT_EQ(result.a[0], result.a0_on_entry + 62);
    for (uint32_t r = 1; r < 7; ++r) EXPECT_EQ(result.a[r], 0x6b000000u + r) << "%a" << r;
    EXPECT_EQ(result.a[7], result.a7_on_entry);
    EXPECT_EQ(result.sr & 0xff00, 0x0700);
    ASSERT_EQ(result.area.size(), static_cast<std::size_t>(kCallAreaWords));
    EXPECT_EQ(result.area.front(), static_cast<uint16_t>(~call.area.front()));
    EXPECT_EQ(result.area.back(), static_cast<uint16_t>(~call.area.back()));
    for (std::size_t w = 1; w < kCallAreaWords - 1; ++w) {
      if (w >= kCallWordsBeforeA0 && w < kCallWordsBeforeA0 + 31) continue;  // stored above
      EXPECT_EQ(result.area[w], call.area[w]) << "word " << w << " of the area";
    }
  }
}

TEST(StCalls, ALongListIsSpreadOverSeveralRunsAndNoAreaChangesButByItsCall) {
  // Filling the machine's memory with calls also shows that nothing else (the emulator's
  // start-up, the driver, another call) changes a word of any call's area.
  const AssembledCode code = AssembleTestCode("move.l %d0,(%a0)\naddq.l #1,%d0\nrts\n");
  const auto count =
      static_cast<uint32_t>(StCallsPerRun(static_cast<uint32_t>(code.data.size())) + 3);
  ASSERT_GT(count, 1000u);
  auto initial = [](uint32_t call, int word) {
    return static_cast<uint16_t>(call * 193 + static_cast<uint32_t>(word));
  };
  std::vector<MachineCall> calls(count);
  for (uint32_t i = 0; i < count; ++i) {
    calls[i].d[0] = 0xc0000000u + i;
    for (int w = 0; w < kCallAreaWords; ++w) calls[i].area.push_back(initial(i, w));
  }
  std::vector<StCallResult> results;
  MachineFailure failure;
  ASSERT_TRUE(RunCallsOnSt(SinglePiece(code), calls, StRunOptions{}, &results, &failure))
      << failure.message;
  ASSERT_EQ(results.size(), calls.size());
  for (uint32_t i = 0; i < count; ++i) {
    const MachineCallResult& result = results[i].outcome;
    ASSERT_EQ(result.d[0], 0xc0000001u + i) << "call " << i;
    for (std::size_t w = 0; w < kCallAreaWords; ++w) {
      const int from_a0 = static_cast<int>(w) - kCallWordsBeforeA0;
      const uint16_t want = from_a0 == 0   ? 0xc000
                            : from_a0 == 1 ? static_cast<uint16_t>(i)
                                           : initial(i, static_cast<int>(w));
      ASSERT_EQ(result.area[w], want) << "call " << i << ", word " << from_a0 << " from %a0";
    }
  }
}

struct FailingCode {
  const char* what;
  const char* body;
  std::vector<std::string> message_parts;
};

TEST(StCalls, AFailingCallIsNamedWithWhatWentWrong) {
  // Each code runs fine for %d0 = 0 and fails for the third call, whose %d0 is 1.
  const std::vector<FailingCode> cases = {
      {"a word read at an odd address", "move.w 1(%a0),%d1\n",
       {"call 2: address error (vector 3), pc 0x", "(fails+0x2 in the code under test)",
        "accessing 0x"}},
      {"an illegal instruction", "illegal\n",
       {"call 2: illegal instruction (vector 4), pc 0x", "(fails in the code under test)"}},
      {"an instruction of the 68020 (extb.l %d0)", ".word 0x49c0\n",
       {"call 2: illegal instruction (vector 4), pc 0x"}},
      {"a privileged instruction", "move.w #0x2700,%sr\n",
       {"call 2: privilege violation (vector 8)"}},
      {"a write to the system's memory", "move.w %d1,0x400\n", {"call 2: bus error (vector 2)"}},
      {"a jump out of the program", "jmp 0x200000\n",
       {"call 2: the pc reached 0x00200000, outside the driver and the code under test"}},
      {"an endless loop", "bra.s fails\n",
       {"call 2: not back after 20 frames of emulated time"}},
  };
  for (const FailingCode& failing : cases) {
    SCOPED_TRACE(failing.what);
    const AssembledCode code =
        AssembleTestCode(std::string("tst.l %d0\nbne.s fails\nrts\nfails:\n") + failing.body);
    std::vector<MachineCall> calls(3);
    calls[2].d[0] = 1;
    std::vector<StCallResult> results;
    MachineFailure failure;
    ASSERT_FALSE(RunCallsOnSt(SinglePiece(code), calls, StRunOptions{}, &results, &failure));
    EXPECT_EQ(failure.call, 2);
    for (const std::string& part : failing.message_parts) {
      EXPECT_NE(failure.message.find(part), std::string::npos)
          << "no \"" << part << "\" in:\n" << failure.message;
    }
  }
}

TEST(StCalls, AnEmulatorThatOverrunsItsTimeIsKilled) {
  const AssembledCode code = AssembleTestCode("rts\n");
  StRunOptions options;
  options.timeout_seconds = 0;
  std::vector<StCallResult> results;
  MachineFailure failure;
  ASSERT_FALSE(
      RunCallsOnSt(SinglePiece(code), std::vector<MachineCall>(1), options, &results, &failure));
  EXPECT_EQ(failure.call, -1);
  EXPECT_NE(failure.message.find("the emulator did not finish"), std::string::npos)
      << failure.message;
  EXPECT_NE(failure.message.find("killed after 0 s"), std::string::npos) << failure.message;
}

TEST(StCalls, EachCallRunsThePieceItEntersAndAFaultIsNamedInIt) {
  // Two pieces with labels of the same names, laid out one after the other in one image.
  const AssembledCode first = AssembleTestCode("move.l #0x11111111,%d0\nrts\nfails:\nillegal\n");
  const AssembledCode second = AssembleTestCode("move.l #0x22222222,%d0\nrts\nfails:\nillegal\n");
  const std::vector<CodePiece> code = {{"the first piece", &first}, {"the second piece", &second}};
  std::vector<MachineCall> calls(3);
  calls[0].piece = 1;
  calls[2].piece = 1;
  std::vector<StCallResult> results;
  MachineFailure failure;
  ASSERT_TRUE(RunCallsOnSt(code, calls, StRunOptions{}, &results, &failure)) << failure.message;
  ASSERT_EQ(results.size(), calls.size());
  EXPECT_EQ(results[0].outcome.d[0], 0x22222222u);
  EXPECT_EQ(results[1].outcome.d[0], 0x11111111u);
  EXPECT_EQ(results[2].outcome.d[0], 0x22222222u);

  calls[1].entry = second.symbols.at("fails");
  calls[1].piece = 1;
  ASSERT_FALSE(RunCallsOnSt(code, calls, StRunOptions{}, &results, &failure));
  EXPECT_EQ(failure.call, 1);
  EXPECT_NE(failure.message.find("(fails in the second piece)"), std::string::npos)
      << failure.message;
}

struct TimedCode {
  const char* body;
  uint32_t d0;
  int cycles;  // on the ST
  const char* why;
};

TEST(StCalls, CyclesAreTheStsBusTimes) {
  // On the ST every bus access starts on a 4-cycle boundary: idle cycles an instruction ends
  // with are followed by a wait for the next access, unless the next instruction begins with
  // idle cycles of its own that fill the gap.
  const std::vector<TimedCode> cases = {
      {"rts\n", 0, 16, "rts: 4 accesses"},
      {"nop\nrts\n", 0, 20, "nop: 1 access"},
      {"lsr.l #1,%d0\nrts\n", 0, 28, "lsr.l #1: 1 access and 6 idle, waits 2 (26 at zero wait)"},
      {"lsr.l #2,%d0\nrts\n", 0, 28, "lsr.l #2: 1 access and 8 idle, no wait"},
      {"lsr.l #1,%d0\nnop\nrts\n", 0, 32, "the wait falls on the nop (30 at zero wait)"},
      {"btst #3,%d0\nbeq.s 1f\nnop\n1: rts\n", 0, 36,
       "btst's 2 idle and the taken beq's 2 make 4: no wait"},
      {"btst #3,%d0\nbeq.s 1f\nnop\n1: rts\n", 8, 40,
       "btst's 2 idle and the untaken beq's 4 make 6: waits 2 (38 at zero wait)"},
  };
  // All in one code, each piece at its own label, each called twice, in one run.
  std::string body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    body += "piece" + std::to_string(i) + ":\n" + cases[i].body;
  }
  const AssembledCode code = AssembleTestCode(body);
  std::vector<MachineCall> calls;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      MachineCall call;
      call.entry = code.symbols.at("piece" + std::to_string(i));
      call.d[0] = cases[i].d0;
      calls.push_back(call);
    }
  }
  StRunOptions options;
  options.measure_cycles = true;
  std::vector<StCallResult> results;
  MachineFailure failure;
  ASSERT_TRUE(RunCallsOnSt(SinglePiece(code), calls, options, &results, &failure))
      << failure.message;
  ASSERT_EQ(results.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const TimedCode& timed = cases[i % cases.size()];
    EXPECT_EQ(results[i].cycles, timed.cycles) << timed.body << timed.why;
  }
}

}  // namespace
