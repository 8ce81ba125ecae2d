// Every entry of both jump tables of both layouts, through both stubs, on the emulated Amiga 500
// with every source pattern of the target checks, against the same expected effect as on the ST:
// a third judge, whose 68000 shares its bus with the Amiga's custom chips and raises address
// errors. And a one-line fault in a generated file, which these checks must catch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "amiga_calls.h"
#include "machine_calls.h"
#include "target_files.h"

namespace {

// Calls of one or more files, each file's through both stubs, and the outcome each must leave.
struct AmigaCalls {
  std::vector<PatternCall> calls;
  std::vector<MachineCall> inputs;
  std::vector<AmigaCall> amiga_calls;
  std::vector<AmigaExpectation> expected;
};

// Every call of the entries from `first_entry` to `last_entry` of one file, the code's piece
// `piece`, through both stubs; the random state from the same seed for every file.
void AddCalls(const LoadedScalerFile& file, int piece, int first_entry, int last_entry,
              AmigaCalls* calls) {
  std::mt19937 random(29);
  for (const Stub stub : {Stub::kFirst, Stub::kSecond}) {
    for (const PatternCall& call : PatternCallsOf(file, stub, first_entry, last_entry)) {
      AmigaCall amiga_call;
      amiga_call.piece = piece;
      amiga_call.entry = StubCodeOffset(file, call.entry_height, stub == Stub::kFirst ? 1 : 2);
      amiga_call.d0 = call.pattern->colour;
      amiga_call.d3 = call.pattern->mask;
      amiga_call.ccr = static_cast<uint8_t>(random() & 0x1f);
      amiga_call.pool_word =
          static_cast<uint16_t>(random() % (kAmigaPoolWords - kAmigaPoolWordsPerCall + 1));
      const MachineCall input = AmigaCallInput(amiga_call);
      const MachineState state =
          ExpectMachineState(call, input, AmigaA0OnEntry(), AmigaA7OnEntry());
      AmigaExpectation want;
      std::copy(state.registers, state.registers + 8, want.d);
      std::copy(state.registers + 8, state.registers + 16, want.a);
      want.area = state.area;
      calls->calls.push_back(call);
      calls->inputs.push_back(input);
      calls->amiga_calls.push_back(amiga_call);
      calls->expected.push_back(std::move(want));
    }
  }
}

struct EntriesRun {
  std::string run_failure;  // the machine run itself failed
  int calls = 0;
  int failed_calls = 0;
  std::vector<std::string> shown;  // the first difference of each of the first failing calls
};

EntriesRun RunEntries(const std::vector<CodePiece>& code, const AmigaCalls& calls) {
  EntriesRun run;
  run.calls = static_cast<int>(calls.calls.size());
  AmigaRun amiga_run;
  MachineFailure failure;
  if (!RunCallsOnAmiga(code, calls.amiga_calls, calls.expected, AmigaRunOptions{}, &amiga_run,
                       &failure)) {
    run.run_failure = DescribeRunFailure(calls.calls, failure);
    return run;
  }
  run.failed_calls = amiga_run.mismatched_calls;
  for (const AmigaMismatch& mismatch : amiga_run.shown) {
    const auto index = static_cast<std::size_t>(mismatch.call);
    const std::string difference =
        ComparePatternCall(calls.calls[index], calls.inputs[index], mismatch.result);
    // A digest that differs from an outcome that does not would be the harness's own fault.
    run.shown.push_back(difference.empty()
                            ? DescribePatternCall(calls.calls[index]) +
                                  "the machine's digest differs, but not the outcome it sent"
                            : difference);
  }
  return run;
}

// Both layouts' files of a kind in one list, the standard file's calls first, run in as few
// emulator runs as the ROM allows: a run's code holds the files its calls enter. The machine
// counts the calls that differ run by run, so one test takes the whole list.
void CheckEveryEntry(ScalerKind kind) {
  const BothLayouts both = BothLayoutsOf(kind);
  ASSERT_TRUE(both.ok) << both.error;
  AmigaCalls calls;
  for (std::size_t piece = 0; piece < both.files.size(); ++piece) {
    const LoadedScalerFile& file = *both.files[piece];
    AddCalls(file, static_cast<int>(piece), 2, file.file->last_entry_height, &calls);
  }
  const EntriesRun run = RunEntries(both.code, calls);
  ASSERT_EQ(run.run_failure, "");
  for (const std::string& difference : run.shown) ADD_FAILURE() << difference;
  EXPECT_EQ(run.failed_calls, 0) << both.files[0]->path << " and " << both.files[1]->path << ": "
                                 << run.failed_calls << " of " << run.calls << " calls failed";
}

class AmigaEntries : public testing::TestWithParam<ScalerKind> {};

TEST_P(AmigaEntries, BothStubs) { CheckEveryEntry(GetParam()); }

INSTANTIATE_TEST_SUITE_P(BothLayouts, AmigaEntries,
                         testing::Values(ScalerKind::kOpaque, ScalerKind::kTransparent),
                         [](const testing::TestParamInfo<ScalerKind>& param_info) {
                           return param_info.param == ScalerKind::kOpaque ? "Opaque"
                                                                          : "Transparent";
                         });

// A one-line fault of a generated file; the calls of the entry that runs the changed line, through
// both stubs, must fail. One fault is enough here: the harness's own tests show every difference
// coming back, and the mutation checks plant faults of every kind for the target checks.
TEST(AmigaEntriesWithAFault, FailTheEntryThatRunsIt) {
  const LineFault faults[] = {
      {ScalerKind::kOpaque, "an OR for an AND in routine 46", "__scale046:",
       "and.w %d2,(%a0)+", "or.w %d1,(%a0)+", 46},
  };
  for (const LineFault& fault : faults) {
    SCOPED_TRACE(fault.what);
    const LoadedScalerFile loaded = LoadWithFault(fault);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    AmigaCalls calls;
    AddCalls(loaded, 0, fault.entry_height, fault.entry_height, &calls);
    const EntriesRun run = RunEntries(SinglePiece(loaded.code), calls);
    ASSERT_EQ(run.run_failure, "");
    EXPECT_GT(run.failed_calls, 0);
    ASSERT_FALSE(run.shown.empty());
    EXPECT_TRUE(NamesTheFaultyEntry(fault, run.shown[0])) << run.shown[0];
  }
}

}  // namespace
