// Every entry of both jump tables, through both stubs, on the emulated ST with every source
// pattern of the target checks, against the same expected effect: a second judge whose 68000
// raises address errors and runs nothing but 68000 instructions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "machine_calls.h"

namespace {

// Failures are reported by entry: the first failing pattern of each of the first few failing
// entries, then one count of everything.
constexpr int kShownEntries = 10;

void CheckEveryEntry(const MachineFile& file, Stub stub) {
  const LoadedMachineFile& loaded = LoadMachineFile(file);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const std::vector<SourcePattern> patterns =
      file.kind == ScalerKind::kOpaque ? OpaquePatterns() : TransparentPatterns();
  std::mt19937 random(stub == Stub::kFirst ? 27 : 28);

  std::vector<MachineCall> calls;
  std::vector<StCall> st_calls;
  for (int entry = 2; entry <= file.last_entry_height; entry += 2) {
    for (const SourcePattern& pattern : patterns) {
      calls.push_back({entry, stub, &pattern});
      st_calls.push_back(MakeStCall(loaded, calls.back(), random));
    }
  }
  std::vector<StCallResult> results;
  StFailure failure;
  if (!RunCallsOnSt(loaded.code, st_calls, StRunOptions{}, &results, &failure)) {
    FAIL() << (failure.call >= 0 ? DescribeMachineCall(file, loaded, calls[failure.call]) : "")
           << failure.message;
  }
  ASSERT_EQ(results.size(), calls.size());

  int failed_calls = 0;
  int failed_entries = 0;
  int last_failed_entry = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string difference =
        CompareMachineCall(file, loaded, calls[i], st_calls[i], results[i]);
    if (difference.empty()) continue;
    ++failed_calls;
    if (calls[i].entry_height == last_failed_entry) continue;
    last_failed_entry = calls[i].entry_height;
    if (++failed_entries <= kShownEntries) ADD_FAILURE() << difference;
  }
  EXPECT_EQ(failed_calls, 0) << loaded.path << ", " << StubName(stub) << ": " << failed_calls
                             << " of " << calls.size() << " calls failed, in "
                             << failed_entries << " entries";
}

TEST(StOpaqueEntries, FirstStub) { CheckEveryEntry(opaque_machine_file, Stub::kFirst); }
TEST(StOpaqueEntries, SecondStub) { CheckEveryEntry(opaque_machine_file, Stub::kSecond); }
TEST(StTransparentEntries, FirstStub) { CheckEveryEntry(transparent_machine_file, Stub::kFirst); }
TEST(StTransparentEntries, SecondStub) {
  CheckEveryEntry(transparent_machine_file, Stub::kSecond);
}

}  // namespace
