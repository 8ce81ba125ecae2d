// Every entry of both jump tables of both layouts, through both stubs, on the emulated ST with
// every source pattern of the target checks, against the same expected effect: a second judge
// whose 68000 raises address errors and runs nothing but 68000 instructions. And one-line faults
// in a generated file, which these checks must catch.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "each_file_test.h"
#include "machine_calls.h"
#include "st_calls.h"

namespace {

// Failures are reported by entry: the first failing pattern of each of the first few failing
// entries, then one count of everything.
constexpr int kShownEntries = 10;

// The calls of one file through one stub with their random state; the first stub's calls and the
// second's each from a seed of their own, the same for every file.
void AddCalls(const LoadedScalerFile& file, int piece, Stub stub, int first_entry,
              int last_entry, std::vector<PatternCall>* calls, std::vector<MachineCall>* inputs) {
  std::mt19937 random(stub == Stub::kFirst ? 27 : 28);
  for (const PatternCall& call : PatternCallsOf(file, stub, first_entry, last_entry)) {
    calls->push_back(call);
    inputs->push_back(MakeMachineCall(call, piece, random));
  }
}

struct EntriesRun {
  std::string run_failure;  // the machine run itself failed
  int calls = 0;
  int failed_calls = 0;
  int failed_entries = 0;
  std::vector<std::string> shown;  // the first difference of each of the first failing entries
};

// The results of calls [first, end) against the convention.
EntriesRun CompareCalls(const std::vector<PatternCall>& calls,
                        const std::vector<MachineCall>& inputs,
                        const std::vector<StCallResult>& results, std::size_t first,
                        std::size_t end) {
  EntriesRun run;
  run.calls = static_cast<int>(end - first);
  int last_failed_entry = 0;
  for (std::size_t i = first; i < end; ++i) {
    const std::string difference = ComparePatternCall(calls[i], inputs[i], results[i].outcome);
    if (difference.empty()) continue;
    ++run.failed_calls;
    if (calls[i].entry_height == last_failed_entry) continue;
    last_failed_entry = calls[i].entry_height;
    if (++run.failed_entries <= kShownEntries) run.shown.push_back(difference);
  }
  return run;
}

// Every call of one kind's files in both layouts, through both stubs, in one list that the
// machine runs once for all the tests of the kind, in as few emulator runs as its memory allows:
// the standard file's first-stub calls, its second-stub calls, then the fast file's alike.
struct KindRun {
  BothLayouts files;
  std::vector<PatternCall> calls;
  std::vector<MachineCall> inputs;
  std::vector<StCallResult> results;  // of the emulator runs that finished
  MachineFailure failure;
  bool ok = false;
};

const KindRun& EveryEntryOnSt(ScalerKind kind) {
  static std::map<ScalerKind, KindRun> runs;
  const auto done = runs.find(kind);
  if (done != runs.end()) return done->second;
  KindRun& run = runs[kind];
  run.files = BothLayoutsOf(kind);
  if (!run.files.ok) return run;
  for (std::size_t piece = 0; piece < run.files.files.size(); ++piece) {
    const LoadedScalerFile& file = *run.files.files[piece];
    for (const Stub stub : {Stub::kFirst, Stub::kSecond}) {
      AddCalls(file, static_cast<int>(piece), stub, 2, file.file->last_entry_height, &run.calls,
               &run.inputs);
    }
  }
  run.ok = RunCallsOnSt(run.files.code, run.inputs, StRunOptions{}, &run.results, &run.failure);
  return run;
}

void CheckEveryEntry(const FileParam& checked, Stub stub) {
  const auto& [layout, kind] = checked;
  const KindRun& run = EveryEntryOnSt(kind);
  ASSERT_TRUE(run.files.ok) << run.files.error;
  const LoadedScalerFile* file = &LoadTargetFile(kind, layout);
  std::size_t first = 0;
  while (first < run.calls.size() &&
         (run.calls[first].file != file || run.calls[first].stub != stub)) {
    ++first;
  }
  std::size_t end = first;
  while (end < run.calls.size() && run.calls[end].file == file && run.calls[end].stub == stub) {
    ++end;
  }
  ASSERT_LT(first, end);
  // A failed emulator run ends the list: the calls before its first have their results.
  ASSERT_TRUE(run.ok || end <= run.results.size())
      << (run.failure.call >= static_cast<int>(first) && run.failure.call < static_cast<int>(end)
              ? ""
              : "the run stopped before these calls: ")
      << DescribeRunFailure(run.calls, run.failure);
  const EntriesRun entries = CompareCalls(run.calls, run.inputs, run.results, first, end);
  for (const std::string& difference : entries.shown) ADD_FAILURE() << difference;
  EXPECT_EQ(entries.failed_calls, 0)
      << file->path << ", " << StubName(stub) << ": " << entries.failed_calls << " of "
      << entries.calls << " calls failed, in " << entries.failed_entries << " entries";
}

class StEntries : public testing::TestWithParam<FileParam> {};

TEST_P(StEntries, FirstStub) { CheckEveryEntry(GetParam(), Stub::kFirst); }
TEST_P(StEntries, SecondStub) { CheckEveryEntry(GetParam(), Stub::kSecond); }

INSTANTIATE_FOR_EACH_FILE(StEntries);

// One-line faults of the generated files; the entry whose call, through the given stub, runs the
// changed line must fail.
TEST(StEntriesWithAFault, FailTheEntryThatRunsIt) {
  struct StubFault {
    LineFault fault;
    Stub stub;
  };
  const std::vector<StubFault> faults = {
      {{ScalerKind::kOpaque, "a wrong bit number in one run of routine 46", "__scale046:",
        "btst #20,%d0", "btst #21,%d0", 46},
       Stub::kFirst},
      {{ScalerKind::kOpaque, "a wrong offset in the first stub of entry 30", "ScalerJumpTable:",
        "adda.w #66,%a0", "adda.w #68,%a0", 30},
       Stub::kFirst},
      {{ScalerKind::kTransparent, "a wrong clip shift in the second stub of entry 106",
        "TransScalerJumpTable:", "lsr.l #3,%d0;lsr.l #3,%d3", "lsr.l #4,%d0;lsr.l #3,%d3", 106},
       Stub::kSecond},
      {{ScalerKind::kTransparent, "a wrong mask bit in one run of routine 12", "__tr_scale012:",
        "btst #26,%d3", "btst #25,%d3", 12},
       Stub::kFirst},
  };
  for (const auto& [fault, stub] : faults) {
    SCOPED_TRACE(fault.what);
    const LoadedScalerFile loaded = LoadWithFault(fault);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    std::vector<PatternCall> calls;
    std::vector<MachineCall> inputs;
    AddCalls(loaded, 0, stub, fault.entry_height, fault.entry_height, &calls, &inputs);
    std::vector<StCallResult> results;
    MachineFailure failure;
    ASSERT_TRUE(RunCallsOnSt(SinglePiece(loaded.code), inputs, StRunOptions{}, &results,
                             &failure))
        << DescribeRunFailure(calls, failure);
    const EntriesRun run = CompareCalls(calls, inputs, results, 0, calls.size());
    EXPECT_GT(run.failed_calls, 0);
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_TRUE(NamesTheFaultyEntry(fault, run.shown[0])) << run.shown[0];
  }
}

}  // namespace
