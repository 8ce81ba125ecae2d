// The generated files assembled for the plain 68000: accepted without a warning, one 16-byte
// entry per even height at its computed place, each jump on the routine that serves its
// height, and everything within reach of a 16-bit jump displacement.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "expected_effect.h"
#include "hex.h"
#include "target_files.h"

namespace {

constexpr uint16_t kJmpPcRelative = 0x4efa;  // jmp d16(%pc)

uint16_t WordAt(const AssembledCode& code, uint32_t offset) {
  return static_cast<uint16_t>(code.data[offset] << 8 | code.data[offset + 1]);
}

// A label at the offset if there is one, else the offset.
std::string NameAt(const AssembledCode& code, uint32_t offset) {
  for (const auto& [name, value] : code.symbols) {
    if (value == offset) return name;
  }
  return Hex(offset, 4);
}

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
    for (int stub = 0; stub < 2; ++stub) {
      // Each stub is a 4-byte set-up and a 4-byte jmp; the jmp's displacement counts from
      // its extension word.
      const uint32_t jmp = table + 8 * (entry - 2) + 8 * stub + 4;
      const std::string where = loaded.path + ", entry height " + std::to_string(entry) + ", " +
                                StubName(stub == 0 ? Stub::kFirst : Stub::kSecond);
      if (WordAt(code, jmp) != kJmpPcRelative) {
        FAIL() << where << ": 4 bytes into the stub, at offset " << Hex(jmp, 4)
               << ", there is no jmp d16(%pc) but the word " << Hex(WordAt(code, jmp), 4);
      }
      const uint32_t target = jmp + 2 + static_cast<int16_t>(WordAt(code, jmp + 2));
      EXPECT_EQ(target, routine_symbol->second)
          << where << ": the jmp lands on " << NameAt(code, target) << ", not " << label;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scalers, GeneratedFile,
                         testing::Values(ScalerKind::kOpaque, ScalerKind::kTransparent),
                         [](const testing::TestParamInfo<ScalerKind>& param_info) {
                           return param_info.param == ScalerKind::kOpaque ? "Opaque" : "Transparent";
                         });

}  // namespace
