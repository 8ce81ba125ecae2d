// The generated files assembled for the plain 68000: accepted without a warning, one 16-byte
// entry per even height at its computed place, each jump on the routine that serves its
// height, and everything within reach of a 16-bit jump displacement.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "entry_layout.h"
#include "expected_effect.h"
#include "scaler_readers.h"
#include "target_files.h"

namespace {

class GeneratedFile : public testing::TestWithParam<ScalerKind> {};

TEST_P(GeneratedFile, AssemblesForThe68000WithoutWarnings) {
  const LoadedScalerFile& loaded = LoadTargetFile(GetParam());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.code.assembler_messages, "") << loaded.path;
}

TEST_P(GeneratedFile, JumpTableLayout) {
  const TargetFile& target = TargetFileOf(GetParam());
  const ScalerFileDescription& file = *target.file;
  const LoadedScalerFile& loaded = LoadTargetFile(GetParam());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const AssembledCode& code = loaded.code;
  const uint32_t table = loaded.table;

  // The table closes the code, so the routines and the table end where the entries end: one
  // entry of 16 bytes for every even height from 2.
  const uint32_t entries = static_cast<uint32_t>(file.last_entry_height / 2);
  const uint32_t end = table + 16 * entries;
  EXPECT_EQ(code.data.size(), end) << loaded.path << ": " << entries
                                   << " entries of 16 bytes after " << file.table_label;
  EXPECT_LT(code.data.size(), target.size_limit) << loaded.path;
  ASSERT_LE(end, code.data.size()) << loaded.path;

  for (int entry = 2; entry <= file.last_entry_height; entry += 2) {
    const int routine = RoutineServingEntry(file.kind, entry);
    const std::string label = RoutineLabel(file, routine);
    auto routine_symbol = code.symbols.find(label);
    ASSERT_NE(routine_symbol, code.symbols.end()) << loaded.path << ": no label " << label;
    EXPECT_LT(routine_symbol->second, table) << label;
    const std::string jumps = CheckEntryJumps(code, StubCodeOffset(loaded, entry, 1),
                                              routine_symbol->second, label, target.jump_first);
    EXPECT_EQ(jumps, "") << loaded.path << ", entry height " << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(Scalers, GeneratedFile,
                         testing::Values(ScalerKind::kOpaque, ScalerKind::kTransparent),
                         [](const testing::TestParamInfo<ScalerKind>& param_info) {
                           return param_info.param == ScalerKind::kOpaque ? "Opaque" : "Transparent";
                         });

}  // namespace
