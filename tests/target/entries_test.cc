// Every entry of both jump tables of both layouts, through both stubs, run in the 68000 model with
// every source pattern, each from its own incoming condition codes, against the effect the
// calling convention gives.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "entry_layout.h"
#include "scaler_calls.h"
#include "target_files.h"

namespace {

// Failures are reported by entry: the first failing call of each of the first few failing
// entries, then one count of everything.
constexpr int kShownEntries = 10;

void CheckEveryEntry(ScalerKind kind, Stub stub, ScalerLayout layout) {
  const LoadedScalerFile& loaded = LoadTargetFile(kind, layout);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // Every entry the engine may call, at the place it computes from the table's label.
  const auto table = loaded.code.symbols.find(TableLabelOf(kind));
  ASSERT_NE(table, loaded.code.symbols.end()) << loaded.path << ": no " << TableLabelOf(kind);
  ScalerMachine scaler;
  std::string error;
  ASSERT_TRUE(OpenScalerMachine(kind, loaded.path, loaded.code.data, &scaler, &error)) << error;

  int calls = 0;
  int failed_calls = 0;
  int failed_entries = 0;
  for (int entry = 2; entry <= LastEntryHeight(kind); entry += 2) {
    const StubVerdict verdict =
        CheckStub(&scaler, entry, stub, table->second + StubOffsetInTable(entry, stub), false);
    calls += verdict.calls;
    failed_calls += verdict.failed_calls;
    if (verdict.failed_calls == 0) continue;
    if (++failed_entries <= kShownEntries) ADD_FAILURE() << verdict.first_failure;
  }
  CloseScalerMachine(&scaler);
  EXPECT_EQ(failed_calls, 0) << loaded.path << ", " << StubName(stub) << ": " << failed_calls
                             << " of " << calls << " calls failed, in " << failed_entries
                             << " entries";
}

class Entries : public testing::TestWithParam<std::tuple<ScalerLayout, ScalerKind, Stub>> {};

TEST_P(Entries, EveryEntryHasTheConventionsEffect) {
  const auto& [layout, kind, stub] = GetParam();
  CheckEveryEntry(kind, stub, layout);
}

INSTANTIATE_TEST_SUITE_P(
    Scalers, Entries,
    testing::Combine(testing::ValuesIn(kScalerLayouts),
                     testing::Values(ScalerKind::kOpaque, ScalerKind::kTransparent),
                     testing::Values(Stub::kFirst, Stub::kSecond)),
    [](const testing::TestParamInfo<Entries::ParamType>& param_info) {
      return std::string(DescriptionOf(std::get<0>(param_info.param)).title) +
             (std::get<1>(param_info.param) == ScalerKind::kOpaque ? "Opaque" : "Transparent") +
             (std::get<2>(param_info.param) == Stub::kFirst ? "FirstStub" : "SecondStub");
    });

}  // namespace
