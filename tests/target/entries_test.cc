// Every entry of both jump tables, through both stubs, run in the 68000 model with every
// source pattern, against the effect the scale walk and the drawing rules give.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scaler_calls.h"

namespace {

// Failures are reported by entry: the first failing pattern of each of the first few failing
// entries, then one count of everything.
constexpr int kShownEntries = 10;

void CheckEveryEntry(ScalerKind kind, Stub stub) {
  const LoadedScalerFile& loaded = LoadTargetFile(kind);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ScalerMachine scaler;
  std::string error;
  ASSERT_TRUE(OpenScalerMachine(loaded, &scaler, &error)) << error;
  const std::vector<SourcePattern> patterns =
      kind == ScalerKind::kOpaque ? OpaquePatterns() : TransparentPatterns();
  std::mt19937 random(stub == Stub::kFirst ? 17 : 18);

  int calls = 0;
  int failed_calls = 0;
  int failed_entries = 0;
  for (int entry = 2; entry <= loaded.file->last_entry_height; entry += 2) {
    bool entry_failed = false;
    for (const SourcePattern& pattern : patterns) {
      ++calls;
      const std::string failure = CheckCall(&scaler, entry, stub, pattern, random);
      if (failure.empty()) continue;
      ++failed_calls;
      if (entry_failed) continue;
      entry_failed = true;
      if (++failed_entries <= kShownEntries) ADD_FAILURE() << failure;
    }
  }
  CloseScalerMachine(&scaler);
  EXPECT_EQ(failed_calls, 0) << loaded.path << ", " << StubName(stub) << ": " << failed_calls
                             << " of " << calls << " calls failed, in " << failed_entries
                             << " entries";
}

TEST(OpaqueEntries, FirstStub) { CheckEveryEntry(ScalerKind::kOpaque, Stub::kFirst); }
TEST(OpaqueEntries, SecondStub) { CheckEveryEntry(ScalerKind::kOpaque, Stub::kSecond); }
TEST(TransparentEntries, FirstStub) { CheckEveryEntry(ScalerKind::kTransparent, Stub::kFirst); }
TEST(TransparentEntries, SecondStub) { CheckEveryEntry(ScalerKind::kTransparent, Stub::kSecond); }

}  // namespace
