// The fast files against the standard ones, call for call: every entry through both stubs, with
// the target checks' patterns, incoming condition codes and random registers and memory, run in
// two models side by side. Every register, every word of the buffer and its guards, and every
// data access in order (the same writes with the same values, no read the standard layout does
// not make) must be the same. Each file is assembled once in the process, for these calls and for
// the checks of its own layout.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "incoming_flags.h"
#include "scaler_calls.h"
#include "target_files.h"

namespace {

constexpr int kShownDifferingEntries = 10;

void CompareEveryEntry(ScalerKind kind) {
  const LoadedScalerFile& standard = LoadTargetFile(kind, ScalerLayout::kStandard);
  const LoadedScalerFile& fast = LoadTargetFile(kind, ScalerLayout::kFast);
  ASSERT_TRUE(standard.ok) << standard.error;
  ASSERT_TRUE(fast.ok) << fast.error;
  ScalerMachine standard_machine, fast_machine;
  std::string error;
  ASSERT_TRUE(OpenScalerMachine(kind, standard.path, standard.code.data, &standard_machine, &error))
      << error;
  ASSERT_TRUE(OpenScalerMachine(kind, fast.path, fast.code.data, &fast_machine, &error)) << error;
  const std::vector<SourcePattern>& patterns = PatternsOf(kind);
  int calls = 0;
  int differing_entries = 0;
  for (int entry = 2; entry <= standard.file->last_entry_height; entry += 2) {
    for (Stub stub : {Stub::kFirst, Stub::kSecond}) {
      const int number = stub == Stub::kFirst ? 1 : 2;
      std::mt19937 random(StubSeed(kind, entry, stub));
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        const uint32_t ccr = IncomingCcr(entry, stub, static_cast<int>(i));
        PreparedCall call = PrepareCall(StubCodeOffset(standard, entry, number), patterns[i], ccr,
                                        random);
        const CallOutcome want = RunPreparedCall(&standard_machine, call);
        call.call.entry += StubCodeOffset(fast, entry, number);
        call.call.entry -= StubCodeOffset(standard, entry, number);
        const CallOutcome got = RunPreparedCall(&fast_machine, call);
        ++calls;
        const std::string difference = CompareOutcomes(got, want);
        if (difference.empty()) continue;
        if (++differing_entries <= kShownDifferingEntries) {
          ADD_FAILURE() << fast.path << ", entry height " << entry << ", " << StubName(stub)
                        << ", pattern \"" << patterns[i].name << "\", from " << DescribeCcr(ccr)
                        << ": fast against standard " << standard.path << ": "
                        << difference;
        }
        break;
      }
    }
  }
  CloseScalerMachine(&standard_machine);
  CloseScalerMachine(&fast_machine);
  EXPECT_EQ(differing_entries, 0) << differing_entries << " stubs differ, over " << calls
                                  << " calls";
}

TEST(FastAgainstStandard, Opaque) { CompareEveryEntry(ScalerKind::kOpaque); }
TEST(FastAgainstStandard, Transparent) { CompareEveryEntry(ScalerKind::kTransparent); }

}  // namespace
