// The generated files assembled for the plain 68000: accepted without a warning, one 16-byte
// entry per even height at the place the engine computes, each jump on the routine that serves
// its height, and everything within reach of a 16-bit jump displacement. The labels, the heights
// and the offsets are stated here (entry_layout.h, expected_effect.h), not read from the model.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "entry_layout.h"
#include "expected_effect.h"
#include "target_files.h"

namespace {

class GeneratedFile : public testing::TestWithParam<std::tuple<ScalerLayout, ScalerKind>> {};

TEST_P(GeneratedFile, AssemblesForThe68000WithoutWarnings) {
  const auto& [layout, kind] = GetParam();
  const LoadedScalerFile& loaded = LoadTargetFile(kind, layout);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.code.assembler_messages, "") << loaded.path;
}

TEST_P(GeneratedFile, JumpTableLayout) {
  const auto& [layout, kind] = GetParam();
  const TargetFile& target = TargetFileOf(kind, layout);
  const LoadedScalerFile& loaded = LoadTargetFile(kind, layout);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const AssembledCode& code = loaded.code;
  const auto table_symbol = code.symbols.find(TableLabelOf(kind));
  ASSERT_NE(table_symbol, code.symbols.end()) << loaded.path << ": no label " << TableLabelOf(kind);
  const uint32_t table = table_symbol->second;

  // The table closes the code, so the routines and the table end where the entries end, past
  // the last entry's second stub.
  const int last = LastEntryHeight(kind);
  const uint32_t end = table + StubOffsetInTable(last, Stub::kSecond) + 8;
  EXPECT_EQ(code.data.size(), end) << loaded.path << ": entries to height " << last << " after "
                                   << TableLabelOf(kind);
  EXPECT_LT(code.data.size(), target.size_limit) << loaded.path;
  ASSERT_LE(end, code.data.size()) << loaded.path;

  for (int entry = 2; entry <= last; entry += 2) {
    const int routine = RoutineServingEntry(kind, entry);
    const std::string label = RoutineLabelOf(kind, routine);
    auto routine_symbol = code.symbols.find(label);
    ASSERT_NE(routine_symbol, code.symbols.end()) << loaded.path << ": no label " << label;
    EXPECT_LT(routine_symbol->second, table) << label;
    const std::string jumps =
        CheckEntryJumps(code, table + StubOffsetInTable(entry, Stub::kFirst),
                        routine_symbol->second, label, target.jump_first);
    EXPECT_EQ(jumps, "") << loaded.path << ", entry height " << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scalers, GeneratedFile,
    testing::Combine(testing::ValuesIn(kScalerLayouts),
                     testing::Values(ScalerKind::kOpaque, ScalerKind::kTransparent)),
    [](const testing::TestParamInfo<GeneratedFile::ParamType>& param_info) {
      return std::string(DescriptionOf(std::get<0>(param_info.param)).title) +
             (std::get<1>(param_info.param) == ScalerKind::kOpaque ? "Opaque" : "Transparent");
    });

}  // namespace
