// The unpacker in the 68000 model: at several output addresses, for every file of both layouts,
// it writes exactly the bytes the assembled generated file holds, returns where the jump table
// is, writes nothing else but its stack and keeps the registers it promises to keep.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "packed_files.h"
#include "packed_scalers.h"
#include "scaler_files.h"

namespace {

class Unpacked : public testing::TestWithParam<PackedFile> {};

// The first word where two codes differ, for the message.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  if (got.size() != want.size()) {
    return std::to_string(got.size()) + " bytes, the file " + std::to_string(want.size());
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + ", the file " +
             std::to_string(want[i]);
    }
  }
  return "";
}

TEST_P(Unpacked, WritesTheAssembledFileAtEveryBase) {
  const PackedFile& file = GetParam();
  const LoadedScalerFile loaded = LoadScalerFile(DescriptionOf(file.kind), file.path);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const PackedImage& image = PackedImageOf(file.kind, file.layout);
  ASSERT_TRUE(image.ok) << image.error;
  ASSERT_EQ(image.packed.unpacked_bytes, static_cast<int>(loaded.code.data.size()));
  ASSERT_EQ(static_cast<uint32_t>(image.packed.table_offset), loaded.table);
  UnpackMachine machine;
  std::string error;
  ASSERT_TRUE(OpenUnpackMachine(image, &machine, &error)) << error;
  // Long-aligned, word-aligned only, and high in memory; the table read from its place in the
  // image, then from an odd address, which it may have: it is read byte by byte.
  struct Run {
    uint32_t base;
    uint32_t table_address;
  };
  const Run runs[] = {{0x10000u, 0}, {0x48002u, 0}, {0xd0006u, 0}, {0x30000u, 0x8001u}};
  for (const Run& run : runs) {
    SCOPED_TRACE("base " + std::to_string(run.base) + ", table at " +
                 std::to_string(run.table_address));
    const uint32_t base = run.base;
    UnpackOptions options;
    options.table_address = run.table_address;
    const UnpackOutcome outcome = RunUnpacker(&machine, base, options);
    ASSERT_TRUE(outcome.returned) << outcome.fault;
    EXPECT_EQ(outcome.jump_table, base + loaded.table);
    EXPECT_EQ(FirstDifference(outcome.code, loaded.code.data), "");
    EXPECT_EQ(outcome.stray_write, "");
    EXPECT_EQ(outcome.registers_changed, "");
  }
  CloseUnpackMachine(&machine);
}

// The start-up cost: cycles at zero wait states (every instruction timed), the stack, the bytes
// of unpacker and table. Printed, for the record; the figures are checked where they are stated.
TEST_P(Unpacked, StartUpCost) {
  const PackedFile& file = GetParam();
  const PackedImage& image = PackedImageOf(file.kind, file.layout);
  ASSERT_TRUE(image.ok) << image.error;
  UnpackMachine machine;
  std::string error;
  ASSERT_TRUE(OpenUnpackMachine(image, &machine, &error)) << error;
  UnpackOptions timed;
  timed.timed = true;
  const UnpackOutcome outcome = RunUnpacker(&machine, 0x10000, timed);
  CloseUnpackMachine(&machine);
  ASSERT_TRUE(outcome.returned) << outcome.fault;
  EXPECT_EQ(outcome.untimed, "");
  std::printf("%s %s: unpacker %d + table %d bytes into %d; %llu cycles (%.1f ms at 8 MHz; %llu "
              "instructions, %llu timed at their largest), stack %u bytes\n",
              DescriptionOf(file.kind).name, DescriptionOf(file.layout).name,
              image.unpacker_bytes, static_cast<int>(image.packed.bytes.size()),
              image.packed.unpacked_bytes, static_cast<unsigned long long>(outcome.cycles),
              static_cast<double>(outcome.cycles) / 8000.0,
              static_cast<unsigned long long>(outcome.instructions),
              static_cast<unsigned long long>(outcome.bounded), outcome.stack_bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, Unpacked, testing::ValuesIn(kPackedFiles), TestNameOf<testing::TestParamInfo<PackedFile>>);

}  // namespace
