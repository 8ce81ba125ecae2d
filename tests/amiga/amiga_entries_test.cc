// Every entry of both jump tables, through both stubs, on the emulated Amiga 500 with every
// source pattern of the target checks, against the same expected effect as on the ST: a third
// judge, whose 68000 shares its bus with the Amiga's custom chips and raises address errors.
// And one-line faults in a generated file, which these checks must catch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "amiga_calls.h"
#include "machine_calls.h"
#include "each_file_test.h"

namespace {

struct EntriesRun {
  std::string run_failure;  // the machine run itself failed
  int calls = 0;
  int failed_calls = 0;
  std::vector<std::string> shown;  // the first difference of each of the first failing calls
};

EntriesRun RunEntries(const LoadedScalerFile& loaded, int first_entry, int last_entry) {
  const std::vector<SourcePattern> patterns =
      loaded.file->kind == ScalerKind::kOpaque ? OpaquePatterns() : TransparentPatterns();
  std::mt19937 random(29);
  std::vector<MachineCall> calls;
  std::vector<StCall> inputs;
  std::vector<AmigaCall> amiga_calls;
  std::vector<AmigaExpectation> expected;
  for (Stub stub : {Stub::kFirst, Stub::kSecond}) {
    for (int entry = first_entry; entry <= last_entry; entry += 2) {
      for (const SourcePattern& pattern : patterns) {
        const MachineCall call{entry, stub, &pattern};
        AmigaCall amiga_call;
        amiga_call.entry = StubCodeOffset(loaded, entry, stub == Stub::kFirst ? 1 : 2);
        amiga_call.d0 = pattern.colour;
        amiga_call.d3 = pattern.mask;
        amiga_call.ccr = static_cast<uint8_t>(random() & 0x1f);
        amiga_call.pool_word =
            static_cast<uint16_t>(random() % (kAmigaPoolWords - kAmigaPoolWordsPerCall + 1));
        const StCall input = AmigaCallInput(amiga_call);
        const MachineState state =
            ExpectMachineState(loaded, call, input, AmigaA0OnEntry(), AmigaA7OnEntry());
        AmigaExpectation want;
        std::copy(state.registers, state.registers + 8, want.d);
        std::copy(state.registers + 8, state.registers + 16, want.a);
        want.area = state.area;
        calls.push_back(call);
        inputs.push_back(input);
        amiga_calls.push_back(amiga_call);
        expected.push_back(std::move(want));
      }
    }
  }
  EntriesRun run;
  run.calls = static_cast<int>(calls.size());
  AmigaRun amiga_run;
  StFailure failure;
  if (!RunCallsOnAmiga(loaded.code, amiga_calls, expected, AmigaRunOptions{}, &amiga_run,
                       &failure)) {
    run.run_failure = DescribeRunFailure(loaded, calls, failure);
    return run;
  }
  run.failed_calls = amiga_run.mismatched_calls;
  for (const AmigaMismatch& mismatch : amiga_run.shown) {
    const auto index = static_cast<std::size_t>(mismatch.call);
    const std::string difference =
        CompareMachineCall(loaded, calls[index], inputs[index], mismatch.result);
    // A digest that differs from an outcome that does not would be the harness's own fault.
    run.shown.push_back(difference.empty()
                            ? DescribeMachineCall(loaded, calls[index]) +
                                  "the machine's digest differs, but not the outcome it sent"
                            : difference);
  }
  return run;
}

void CheckEveryEntry(const FileParam& checked) {
  const LoadedScalerFile& loaded = LoadTargetFile(std::get<1>(checked), std::get<0>(checked));
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const EntriesRun run = RunEntries(loaded, 2, loaded.file->last_entry_height);
  ASSERT_EQ(run.run_failure, "");
  for (const std::string& difference : run.shown) ADD_FAILURE() << difference;
  EXPECT_EQ(run.failed_calls, 0) << loaded.path << ": " << run.failed_calls << " of "
                                 << run.calls << " calls failed";
}

class AmigaEntries : public testing::TestWithParam<FileParam> {};

TEST_P(AmigaEntries, BothStubs) { CheckEveryEntry(GetParam()); }

INSTANTIATE_FOR_EACH_FILE(AmigaEntries);

// A one-line change of the standard layout's generated file: the first `from` after the line `anchor` becomes
// `to`. The calls of the entry that runs the changed line must fail. One fault is enough here:
// the harness's own tests show every difference coming back, and the mutation checks plant
// faults of every kind for the target checks.
TEST(AmigaEntriesWithAFault, FailTheEntryThatRunsIt) {
  struct Fault {
    ScalerKind kind;
    const char* what;
    const char* anchor;
    const char* from;
    const char* to;
    int entry_height;
  };
  const Fault faults[] = {
      {ScalerKind::kOpaque, "an OR for an AND in routine 46", "__scale046:",
       "and.w %d2,(%a0)+", "or.w %d1,(%a0)+", 46},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    const LoadedScalerFile loaded =
        LoadWithOneLineChanged(fault.kind, fault.anchor, fault.from, fault.to);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const EntriesRun run = RunEntries(loaded, fault.entry_height, fault.entry_height);
    ASSERT_EQ(run.run_failure, "");
    EXPECT_GT(run.failed_calls, 0);
    ASSERT_FALSE(run.shown.empty());
    EXPECT_NE(run.shown[0].find("faulty copy, entry height " +
                                std::to_string(fault.entry_height)),
              std::string::npos)
        << run.shown[0];
  }
}

}  // namespace
