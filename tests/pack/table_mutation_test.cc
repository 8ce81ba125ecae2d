// Every table changed by one byte. As shipped, the table's check word refuses every change: the
// unpacker returns 0 and writes nothing into the memory it was given. With the check word made
// to fit the change (what a packer that wrote a wrong table would ship), the table's own
// structure still decides: a changed bit among the bits the unpacker reads is refused (the
// unpacked bytes not the memory's, a schedule that cannot be, the routines not ending where the
// jump table starts, a segment past the runs, a pool without trampolines, a short branch that
// does not reach, the bits not ending in the table's last bytes) or unpacks to code that the
// target checks catch. Only the filling bits after the last one read change nothing; the check
// word alone refuses those. Whatever the table holds, the unpacker returns and writes nothing
// outside the memory it was given but its frame on the stack: a run that does not return or
// writes elsewhere fails, as do tables of many bits changed and of random bits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "packed_files.h"
#include "packed_scalers.h"
#include "scaler_calls.h"
#include "scaler_files.h"

namespace {

// Bits changed with the check word refitted: some sixty of each table, its first bit and then
// spread over its bits, or with KORRIN_PACK_EVERY_MUTANT=1 every one.
int SampleOf(const PackedFile& file) {
  const char* every = std::getenv("KORRIN_PACK_EVERY_MUTANT");
  if (every != nullptr && std::string(every) == "1") return 1;
  return PackedImageOf(file.kind, file.layout).packed.bit_count / 60 + 1;
}

class TableMutation : public testing::TestWithParam<PackedFile> {};

constexpr uint32_t kBase = 0x20000;

TEST_P(TableMutation, TheCheckWordRefusesEveryChangedByte) {
  const PackedFile& file = GetParam();
  const PackedImage& image = PackedImageOf(file.kind, file.layout);
  ASSERT_TRUE(image.ok) << image.error;
  const std::vector<uint8_t>& table = image.packed.bytes;
  // Every value of every byte leaves a CRC other than 0: a change inside 16 bits in a row is
  // never a multiple of the polynomial.
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (int value = 0; value < 256; ++value) {
      if (value == table[i]) continue;
      std::vector<uint8_t> changed = table;
      changed[i] = static_cast<uint8_t>(value);
      PackedTable packed = image.packed;
      packed.bytes = changed;
      ASSERT_NE(CheckPackedTable(packed), "") << "byte " << i << " = " << value;
    }
  }
  // And the unpacker refuses them before it writes: every value of the format's bytes and of
  // the length's low byte, whose change moves the end of the words checked, and one bit of every
  // other byte (a length's high byte changed makes the unpacker read and check up to 64 KB).
  UnpackMachine machine;
  std::string error;
  ASSERT_TRUE(OpenUnpackMachine(image, &machine, &error)) << error;
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (int value = 0; value < 256; ++value) {
      const int change = value ^ table[i];
      const bool every_value = i < kPackHeaderBytes && i != 2;
      if (change == 0 || (!every_value && change != (0x80 >> (i % 8)))) continue;
      std::vector<uint8_t> changed = table;
      changed[i] = static_cast<uint8_t>(value);
      UnpackOptions options;
      options.table = changed;
      options.code_read = false;
      const UnpackOutcome outcome = RunUnpacker(&machine, kBase, options);
      ASSERT_TRUE(outcome.returned) << outcome.fault << " byte " << i << " = " << value;
      ASSERT_EQ(outcome.jump_table, 0u) << "byte " << i << " = " << value << " was not refused";
      ASSERT_FALSE(outcome.wrote_code) << "byte " << i << " = " << value;
    }
  }
  CloseUnpackMachine(&machine);
}

// The entries whose code a change reaches first: the entry holding the first changed byte, or
// every entry of the routine holding it.
std::vector<int> EntriesAt(const LoadedScalerFile& loaded, uint32_t offset) {
  const ScalerTable table = BuildScalerTable(loaded.file->kind);
  std::vector<int> entries;
  if (offset >= loaded.table) {
    entries.push_back(kFirstEntryHeight + 2 * static_cast<int>((offset - loaded.table) / 16));
    return entries;
  }
  int routine = table.routine_heights[0];
  for (int i = 0; i < table.routine_count; ++i) {
    uint32_t start = 0;
    if (RoutineCodeOffset(loaded, table.routine_heights[i], &start) && start <= offset) {
      routine = table.routine_heights[i];
    }
  }
  for (int i = 0; i < table.entry_count; ++i) {
    if (table.entries[i].routine_height == routine) entries.push_back(table.entries[i].entry_height);
  }
  return entries;
}

// Whether the target checks catch the code: the calls of the entries the change reaches first,
// then, if none fails, of every entry.
bool ChecksCatch(const LoadedScalerFile& loaded, const std::vector<uint8_t>& code,
                 uint32_t table_offset, uint32_t first_change) {
  ScalerMachine scaler;
  std::string error;
  if (!OpenScalerMachine(loaded.file->kind, "mutant", code, &scaler, &error)) return true;
  std::vector<int> order = EntriesAt(loaded, first_change);
  for (int height = kFirstEntryHeight; height <= loaded.file->last_entry_height; height += 2) {
    order.push_back(height);
  }
  bool caught = false;
  for (int height : order) {
    for (Stub stub : {Stub::kFirst, Stub::kSecond}) {
      const uint32_t offset =
          table_offset + static_cast<uint32_t>(StubOffset(height, stub == Stub::kFirst ? 1 : 2));
      caught = caught || CheckStub(&scaler, height, stub, offset, true).failed_calls > 0;
    }
    if (caught) break;
  }
  CloseScalerMachine(&scaler);
  return caught;
}

TEST_P(TableMutation, ABitChangedUnderAFittedCheckWordIsRefusedOrCaught) {
  const PackedFile& file = GetParam();
  const PackedImage& image = PackedImageOf(file.kind, file.layout);
  ASSERT_TRUE(image.ok) << image.error;
  const LoadedScalerFile loaded = LoadScalerFile(DescriptionOf(file.kind), file.path);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  UnpackMachine machine;
  std::string error;
  ASSERT_TRUE(OpenUnpackMachine(image, &machine, &error)) << error;
  const std::vector<uint8_t>& table = image.packed.bytes;
  int refused = 0, caught = 0, filler = 0, unsound = 0;
  const int first_bit = 8 * kPackHeaderBytes;
  const int bits = 8 * static_cast<int>(table.size() - kPackCheckBytes);
  for (int bit = first_bit; bit < bits; ++bit) {
    const bool read = bit < first_bit + image.packed.bit_count;
    if (read && (bit - first_bit) % SampleOf(file) != 0) continue;
    std::vector<uint8_t> changed = table;
    changed[static_cast<std::size_t>(bit / 8)] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    FitCheckWord(&changed);
    UnpackOptions options;
    options.table = changed;
    const UnpackOutcome outcome = RunUnpacker(&machine, kBase, options);
    SCOPED_TRACE("bit " + std::to_string(bit - first_bit) + " of " +
                 std::to_string(image.packed.bit_count));
    // Refused is returned with 0, and nothing written outside the memory it was given: a run
    // that does not return, or writes past that memory, is a fault of the unpacker's.
    EXPECT_TRUE(outcome.returned) << outcome.fault;
    EXPECT_EQ(outcome.stray_write, "");
    if (!outcome.returned || !outcome.stray_write.empty()) {
      ++unsound;
      continue;
    }
    if (outcome.jump_table == 0) {
      ++refused;
      continue;
    }
    uint32_t first_change = 0;
    while (first_change < outcome.code.size() &&
           outcome.code[first_change] == loaded.code.data[first_change]) {
      ++first_change;
    }
    const uint32_t table_offset = outcome.jump_table - kBase;
    if (first_change == outcome.code.size() && table_offset == loaded.table) {
      EXPECT_FALSE(read) << "a bit the unpacker reads changes nothing";
      ++filler;
      continue;
    }
    EXPECT_TRUE(ChecksCatch(loaded, outcome.code, table_offset, first_change))
        << "unpacks to code the target checks do not catch";
    ++caught;
  }
  CloseUnpackMachine(&machine);
  std::printf("%s %s: %d bits read, 1 in %d changed: %d refused by the unpacker, %d caught by "
              "the target checks; %d filling bits change nothing; %d unsound runs\n",
              DescriptionOf(file.kind).name, DescriptionOf(file.layout).name,
              image.packed.bit_count, SampleOf(file), refused, caught, filler, unsound);
}

// Tables of many changes, each with its check word refitted: some bits of the table changed at
// once; the schedule (the bits after the unpacked bytes up to the first routine's) random; every
// bit after the schedule random. The unpacker may refuse them or not; it must return, and write
// nothing outside the memory it was given but its stack. KORRIN_PACK_RANDOM_TABLES=<n> runs n of
// each file instead of the suite's few (the same ones for the same n: the seed is fixed).
TEST_P(TableMutation, AnyTableLeavesOtherMemoryAloneAndReturns) {
  const PackedFile& file = GetParam();
  const PackedImage& image = PackedImageOf(file.kind, file.layout);
  ASSERT_TRUE(image.ok) << image.error;
  const char* wanted = std::getenv("KORRIN_PACK_RANDOM_TABLES");
  const int count = wanted != nullptr ? std::atoi(wanted) : 24;
  UnpackMachine machine;
  std::string error;
  ASSERT_TRUE(OpenUnpackMachine(image, &machine, &error)) << error;
  const std::vector<uint8_t>& table = image.packed.bytes;
  const int first_bit = 8 * kPackHeaderBytes;
  const int read_bits = image.packed.bit_count;
  // The unpacked bytes (16), the last entry height (8), the bands (2 and 12 each); the fast
  // layout's segment width (3).
  const int schedule_bits = 16 + 8 + 2 + 12 * RoutineScheduleOf(file.kind).count +
                            (file.layout == ScalerLayout::kFast ? kPackSegmentWidthBits : 0);
  std::mt19937 random(static_cast<unsigned>(table.size()));
  const auto flip = [](std::vector<uint8_t>& bytes, int bit) {
    bytes[static_cast<std::size_t>(bit / 8)] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
  };
  int refused = 0, unpacked = 0;
  for (int i = 0; i < 3 * count; ++i) {
    std::vector<uint8_t> changed = table;
    const int how = i % 3;
    if (how == 0) {
      const int bits = 2 + static_cast<int>(random() % 7);
      for (int k = 0; k < bits; ++k) {
        flip(changed, first_bit + static_cast<int>(random() % static_cast<unsigned>(read_bits)));
      }
    } else {
      const int from = first_bit + (how == 1 ? 16 : schedule_bits);
      const int to = how == 1 ? first_bit + schedule_bits : first_bit + read_bits;
      for (int bit = from; bit < to; ++bit) {
        if (random() % 2 != 0) flip(changed, bit);
      }
    }
    FitCheckWord(&changed);
    UnpackOptions options;
    options.table = changed;
    options.code_read = false;
    const UnpackOutcome outcome = RunUnpacker(&machine, kBase, options);
    SCOPED_TRACE("table " + std::to_string(i));
    ASSERT_TRUE(outcome.returned) << outcome.fault;
    ASSERT_EQ(outcome.stray_write, "");
    ++(outcome.jump_table == 0 ? refused : unpacked);
  }
  CloseUnpackMachine(&machine);
  std::printf("%s %s: %d tables of many changes, %d refused, %d unpacked\n",
              DescriptionOf(file.kind).name, DescriptionOf(file.layout).name, 3 * count, refused,
              unpacked);
}

INSTANTIATE_TEST_SUITE_P(Files, TableMutation, testing::ValuesIn(kPackedFiles), TestNameOf<testing::TestParamInfo<PackedFile>>);

}  // namespace
