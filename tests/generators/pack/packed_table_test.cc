// The packed tables as the packer writes and reads them, without a 68000: the bits, the rows the
// formula and the marks give, and the reading that refuses a table which does not give the model.
#include "packed_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bit_stream.h"
#include "packed_rows.h"
#include "scaler_readers.h"

namespace {

TEST(BitStream, FieldsCrossByteBoundariesAndAReadPastTheEndShows) {
  BitWriter writer;
  PutBits(writer, 0x5, 3);
  PutBits(writer, 0x1234, 16);
  PutBits(writer, 1, 1);
  ASSERT_EQ(writer.bytes.size(), 3u);
  EXPECT_EQ(writer.bytes[0], 0xa2);  // 101, then the field's top five bits 00010
  BitReader reader = StartBits(writer.bytes, 0, writer.bytes.size());
  EXPECT_EQ(GetBits(reader, 3), 0x5u);
  EXPECT_EQ(GetBits(reader, 16), 0x1234u);
  EXPECT_EQ(GetBits(reader, 1), 1u);
  EXPECT_FALSE(reader.overrun);
  GetBits(reader, 4);  // the filling bits of the last byte
  EXPECT_FALSE(reader.overrun);
  GetBits(reader, 1);
  EXPECT_TRUE(reader.overrun);
}

// Every routine's runs from the formula and the walk's marks are the walk's own; without the
// marks, the routines the walk rounds down somewhere differ, as at word 12 of routine 28.
TEST(PackedRows, TheFormulaAndTheMarksGiveTheWalk) {
  int marked = 0;
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const ScalerTable table = BuildScalerTable(kind);
    for (int i = 0; i < table.routine_count; ++i) {
      const int height = table.routine_heights[i];
      const std::vector<ScaleRun> walk = ScaleRunsOf(height);
      std::vector<bool> marks;
      int word = 0;
      for (const ScaleRun& run : walk) {
        for (int k = 0; k < run.write_count; ++k, ++word) {
          if (IsExactWord(height, word)) marks.push_back(run.source_row < FormulaRow(height, word));
        }
      }
      const std::vector<ScaleRun> runs = RunsFromFormula(height, marks);
      ASSERT_EQ(runs.size(), walk.size()) << height;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        EXPECT_EQ(runs[r].source_row, walk[r].source_row) << height << " run " << r;
        EXPECT_EQ(runs[r].write_count, walk[r].write_count) << height << " run " << r;
        EXPECT_EQ(runs[r].continues, walk[r].continues) << height << " run " << r;
      }
      for (bool mark : marks) marked += mark ? 1 : 0;
    }
  }
  // The words the walk rounds down: 28 of the opaque routines, 18 of the transparent ones.
  EXPECT_EQ(marked, 46);
  const std::vector<ScaleRun> unmarked = RunsFromFormula(28, {});
  int word = 0;
  for (const ScaleRun& run : unmarked) {
    if (word <= 12 && 12 < word + run.write_count) {
      EXPECT_EQ(run.source_row, 28);
    }
    word += run.write_count;
  }
  EXPECT_EQ(ScaleRunsOf(28)[12].source_row, 27);
}

struct Layouts {
  ScalerKind kind;
  ScalerLayout layout;
};

const Layouts kLayouts[] = {{ScalerKind::kOpaque, ScalerLayout::kStandard},
                            {ScalerKind::kTransparent, ScalerLayout::kStandard},
                            {ScalerKind::kOpaque, ScalerLayout::kFast},
                            {ScalerKind::kTransparent, ScalerLayout::kFast}};

// The check word made to fit the bytes again, as a packer writing a wrong table would.
void Reseal(std::vector<uint8_t>* bytes) { FitCheckWord(bytes); }

// A bit of the table's bits (after the header) flipped.
PackedTable WithBitFlipped(const PackedTable& table, int bit) {
  PackedTable changed = table;
  const int at = 8 * kPackHeaderBytes + bit;
  changed.bytes[static_cast<std::size_t>(at / 8)] ^= static_cast<uint8_t>(0x80 >> (at % 8));
  Reseal(&changed.bytes);
  return changed;
}

TEST(PackedTable, EveryFileReadsBackAsTheModel) {
  for (const Layouts& file : kLayouts) {
    PackedTable table;
    std::string error;
    ASSERT_TRUE(PackScalerFile(file.kind, file.layout, &table, &error)) << error;
    EXPECT_EQ(CheckPackedTable(table), "");
    EXPECT_EQ(table.bytes.size() % 2, 0u);
    EXPECT_EQ(table.unpacked_bytes - table.table_offset,
              EntryCount(DescriptionOf(file.kind)) * kEntryBytes);
    // The bits read fill the table but for its last byte and a filling byte.
    const int bits = 8 * static_cast<int>(table.bytes.size() - kPackHeaderBytes - kPackCheckBytes);
    EXPECT_GE(bits, table.bit_count);
    EXPECT_LT(bits, table.bit_count + 16);
  }
}

// The check word refuses any two unequal words of a table swapped, which leave a plain sum of
// the words as it was (one byte changed: table_mutation_test); of the swaps, only those of words
// that differ in exactly the bits of 0xf01f pass.
TEST(PackedTable, TheCheckWordRefusesTwoWordsSwapped) {
  std::vector<uint8_t> planted = {0, 0, 0, 12, 0x12, 0x34, 0x12 ^ 0xf0, 0x34 ^ 0x1f, 0, 0};
  FitCheckWord(&planted);
  std::swap(planted[4], planted[6]);
  std::swap(planted[5], planted[7]);
  EXPECT_TRUE(CheckWordFits(planted));
  for (const Layouts& file : kLayouts) {
    PackedTable table;
    std::string error;
    ASSERT_TRUE(PackScalerFile(file.kind, file.layout, &table, &error)) << error;
    const std::vector<uint8_t>& bytes = table.bytes;
    ASSERT_TRUE(CheckWordFits(bytes));
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      for (std::size_t j = i + 2; j < bytes.size(); j += 2) {
        if (bytes[i] == bytes[j] && bytes[i + 1] == bytes[j + 1]) continue;
        std::vector<uint8_t> swapped = bytes;
        std::swap(swapped[i], swapped[j]);
        std::swap(swapped[i + 1], swapped[j + 1]);
        ASSERT_FALSE(CheckWordFits(swapped)) << "words " << i / 2 << " and " << j / 2;
      }
    }
  }
}

// What the reading refuses, each with what it names.
TEST(PackedTable, AReadingThatIsNotTheModelIsRefused) {
  PackedTable opaque;
  PackedTable fast;
  std::string error;
  ASSERT_TRUE(PackScalerFile(ScalerKind::kOpaque, ScalerLayout::kStandard, &opaque, &error));
  ASSERT_TRUE(PackScalerFile(ScalerKind::kTransparent, ScalerLayout::kFast, &fast, &error));
  struct Case {
    const char* what;
    PackedTable table;
    const char* message;
  };
  std::vector<Case> cases;
  PackedTable unsealed = opaque;
  unsealed.bytes.back() ^= 1;
  cases.push_back({"a byte changed", unsealed, "check word"});
  PackedTable other_layout = opaque;
  other_layout.layout = ScalerLayout::kFast;
  cases.push_back({"the other layout's", other_layout, "format"});
  PackedTable cut = opaque;
  cut.bytes.resize(cut.bytes.size() - 2);
  cut.bytes[3] = static_cast<uint8_t>(cut.bytes.size());
  Reseal(&cut.bytes);
  cases.push_back({"cut short", cut, "bits end"});
  // The unpacked bytes, the first field; a band's first height; the first mark (routine 28 is
  // opaque's only mark in its first routines: the fourteenth routine).
  cases.push_back({"the unpacked bytes", WithBitFlipped(opaque, 15), "unpacked bytes"});
  cases.push_back({"a band", WithBitFlipped(opaque, 16 + 8 + 2 + 7), "band 0"});
  int mark = 16 + 8 + 2 + 3 * 12;
  for (int height = 2; height < 28; height += 2) {
    for (int word = 1; word < FormulaWordCount(height); ++word) mark += IsExactWord(height, word) ? 1 : 0;
  }
  for (int word = 1; word < 12; ++word) mark += IsExactWord(28, word) ? 1 : 0;
  cases.push_back({"the mark of word 12 of 28", WithBitFlipped(opaque, mark),
                   "opaque routine 28"});
  // The fast table's segment width, then its first segment length: routine 2's one run as two.
  mark = 16 + 8 + 2 + 2 * 12;
  cases.push_back({"the segments' width", WithBitFlipped(fast, mark), "a segment's bits"});
  mark += kPackSegmentWidthBits;
  cases.push_back({"a segment", WithBitFlipped(fast, mark + fast.segment_bits - 1),
                   "transparent fast routine 2"});
  for (const Case& c : cases) {
    const std::string refusal = CheckPackedTable(c.table);
    EXPECT_NE(refusal.find(c.message), std::string::npos) << c.what << ": " << refusal;
  }
}

}  // namespace
