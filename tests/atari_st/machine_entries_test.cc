// Every entry of both jump tables, through both stubs, on the emulated ST with every source
// pattern of the target checks, against the same expected effect: a second judge whose 68000
// raises address errors and runs nothing but 68000 instructions. And one-line faults in a
// generated file, which these checks must catch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "machine_calls.h"
#include "each_file_test.h"

namespace {

// Failures are reported by entry: the first failing pattern of each of the first few failing
// entries, then one count of everything.
constexpr int kShownEntries = 10;

struct EntriesRun {
  std::string run_failure;  // the machine run itself failed
  int calls = 0;
  int failed_calls = 0;
  int failed_entries = 0;
  std::vector<std::string> shown;  // the first difference of each of the first failing entries
};

EntriesRun RunEntries(const LoadedScalerFile& loaded, Stub stub, int first_entry,
                      int last_entry) {
  const std::vector<SourcePattern> patterns =
      loaded.file->kind == ScalerKind::kOpaque ? OpaquePatterns() : TransparentPatterns();
  std::mt19937 random(stub == Stub::kFirst ? 27 : 28);
  std::vector<MachineCall> calls;
  std::vector<StCall> st_calls;
  for (int entry = first_entry; entry <= last_entry; entry += 2) {
    for (const SourcePattern& pattern : patterns) {
      calls.push_back({entry, stub, &pattern});
      st_calls.push_back(MakeStCall(loaded, calls.back(), random));
    }
  }
  EntriesRun run;
  run.calls = static_cast<int>(calls.size());
  std::vector<StCallResult> results;
  StFailure failure;
  if (!RunCallsOnSt(loaded.code, st_calls, StRunOptions{}, &results, &failure)) {
    run.run_failure = DescribeRunFailure(loaded, calls, failure);
    return run;
  }
  int last_failed_entry = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string difference =
        CompareMachineCall(loaded, calls[i], st_calls[i], results[i]);
    if (difference.empty()) continue;
    ++run.failed_calls;
    if (calls[i].entry_height == last_failed_entry) continue;
    last_failed_entry = calls[i].entry_height;
    if (++run.failed_entries <= kShownEntries) run.shown.push_back(difference);
  }
  return run;
}

void CheckEveryEntry(const FileParam& checked, Stub stub) {
  const LoadedScalerFile& loaded = LoadTargetFile(std::get<1>(checked), std::get<0>(checked));
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const EntriesRun run = RunEntries(loaded, stub, 2, loaded.file->last_entry_height);
  ASSERT_EQ(run.run_failure, "");
  for (const std::string& difference : run.shown) ADD_FAILURE() << difference;
  EXPECT_EQ(run.failed_calls, 0) << loaded.path << ", " << StubName(stub) << ": "
                                 << run.failed_calls << " of " << run.calls
                                 << " calls failed, in " << run.failed_entries << " entries";
}

class StEntries : public testing::TestWithParam<FileParam> {};

TEST_P(StEntries, FirstStub) { CheckEveryEntry(GetParam(), Stub::kFirst); }
TEST_P(StEntries, SecondStub) { CheckEveryEntry(GetParam(), Stub::kSecond); }

INSTANTIATE_FOR_EACH_FILE(StEntries);

// A one-line change of the standard layout's generated file: the first `from` after the line `anchor` becomes
// `to`. The entry whose call runs the changed line must fail.
struct Fault {
  ScalerKind kind;
  const char* what;
  const char* anchor;
  const char* from;
  const char* to;
  int entry_height;
  Stub stub;
};

TEST(StEntriesWithAFault, FailTheEntryThatRunsIt) {
  const std::vector<Fault> faults = {
      {ScalerKind::kOpaque, "a wrong bit number in one run of routine 46", "__scale046:",
       "btst #20,%d0", "btst #21,%d0", 46, Stub::kFirst},
      {ScalerKind::kOpaque, "a wrong offset in the first stub of entry 30", "ScalerJumpTable:",
       "adda.w #66,%a0", "adda.w #68,%a0", 30, Stub::kFirst},
      {ScalerKind::kTransparent, "a wrong clip shift in the second stub of entry 106",
       "TransScalerJumpTable:", "lsr.l #3,%d0;lsr.l #3,%d3", "lsr.l #4,%d0;lsr.l #3,%d3", 106,
       Stub::kSecond},
      {ScalerKind::kTransparent, "a wrong mask bit in one run of routine 12", "__tr_scale012:",
       "btst #26,%d3", "btst #25,%d3", 12, Stub::kFirst},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    const LoadedScalerFile loaded =
        LoadWithOneLineChanged(fault.kind, fault.anchor, fault.from, fault.to);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const EntriesRun run =
        RunEntries(loaded, fault.stub, fault.entry_height, fault.entry_height);
    ASSERT_EQ(run.run_failure, "");
    EXPECT_GT(run.failed_calls, 0);
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_NE(run.shown[0].find("faulty copy, entry height " +
                                std::to_string(fault.entry_height)),
              std::string::npos)
        << run.shown[0];
  }
}

}  // namespace
