// The geometry of the entries: facts found by running the generated code with one-hot columns,
// the bounds every engine relies on, and the published forms against a fresh computation.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "geometry.h"
#include "test_support.h"

namespace {

// The file's bytes; false when it cannot be read.
bool ReadCommittedFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return static_cast<bool>(in);
}

struct GeometryCase {
  ScalerKind kind;
  int entry_height;
  int routine_height;
  int first_word;   // through the first stub
  int words;
  int beyond_pass;  // through the first stub
  int column_shift;
  std::vector<int> rows_from_start;  // the first source rows, word by word
  int last_row;
};

TEST(GeometryOfEntry, MatchesWhatOneHotColumnsShow) {
  const std::vector<int> every_second = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
  const GeometryCase cases[] = {
      {ScalerKind::kOpaque, 2, 2, 47, 1, 0, 0, {0}, 0},
      {ScalerKind::kOpaque, 32, 32, 32, 16, 0, 0, every_second, 30},
      {ScalerKind::kTransparent, 32, 30, 33, 15, 0, 0, {0, 2, 4, 6, 8, 10, 13, 15}, 30},
      {ScalerKind::kOpaque, 64, 64, 16, 32, 0, 0, {0, 1, 2, 3}, 31},
      {ScalerKind::kTransparent, 64, 62, 17, 31, 0, 0, {0, 1, 2, 3}, 30},
      // The last run of 66 to 94 takes one row beyond the pass.
      {ScalerKind::kOpaque, 66, 66, 15, 34, 1, 0, {0, 0, 1}, 31},
      {ScalerKind::kOpaque, 96, 96, 0, 48, 0, 0, {0, 0, 1, 1}, 31},
      {ScalerKind::kTransparent, 96, 94, 1, 48, 1, 0, {0, 0, 1, 2}, 31},
      // Clipped: the walk starts at the clip shift, the first stub adds nothing.
      {ScalerKind::kOpaque, 100, 100, 0, 48, 0, 1, {1, 1, 2, 2}, 30},
      {ScalerKind::kOpaque, 106, 106, 0, 48, 0, 3, {3, 3, 4}, 31},
      {ScalerKind::kOpaque, 170, 166, 0, 48, 0, 13, {13, 13, 13, 14}, 30},
      {ScalerKind::kTransparent, 120, 118, 0, 48, 0, 5, {5, 5, 6}, 30},
  };
  for (const GeometryCase& c : cases) {
    const EntryGeometry g = GeometryOfEntry(c.kind, c.entry_height);
    SCOPED_TRACE(std::string(DescriptionOf(c.kind).name) + " " + std::to_string(c.entry_height));
    EXPECT_EQ(g.routine_height, c.routine_height);
    EXPECT_EQ(g.stubs[0].first_word, c.first_word);
    EXPECT_EQ(g.stubs[0].beyond_pass, c.beyond_pass);
    EXPECT_EQ(g.stubs[1].first_word, 0);
    EXPECT_EQ(g.stubs[1].beyond_pass, 0);
    EXPECT_EQ(g.stubs[1].column_shift, c.column_shift);
    ASSERT_EQ(g.source_rows.size(), static_cast<std::size_t>(c.words));
    EXPECT_EQ(std::vector<int>(g.source_rows.begin(),
                               g.source_rows.begin() +
                                   static_cast<std::ptrdiff_t>(c.rows_from_start.size())),
              c.rows_from_start);
    EXPECT_EQ(g.source_rows.back(), c.last_row);
    for (int stub = 0; stub < 2; ++stub) {
      ASSERT_EQ(g.stubs[stub].rows.size(), g.source_rows.size());
      for (std::size_t i = 0; i < g.source_rows.size(); ++i) {
        EXPECT_EQ(g.stubs[stub].rows[i], g.source_rows[i] - g.stubs[stub].column_shift);
      }
    }
  }
}

// What an engine lays its buffers out by: a call stays inside its pass and the one word after
// it, only routines 66 to 94 reach that word, and only through the first stub; a shifting second
// stub never makes the routine read a bit that came in at the top of the column.
TEST(GeometryOfEntry, KeepsEveryCallInsideThePassAndItsOverrunWord) {
  for (const EntryGeometry& g : GeometryOfAllEntries()) {
    SCOPED_TRACE(std::string(DescriptionOf(g.kind).name) + " " + std::to_string(g.entry_height));
    const bool overruns = g.routine_height >= 66 && g.routine_height <= 94;
    EXPECT_EQ(g.stubs[0].first_word + g.stubs[0].words, overruns ? 49 : 48);
    EXPECT_EQ(g.stubs[0].beyond_pass, overruns ? 1 : 0);
    EXPECT_LE(g.stubs[1].words, 48);
    for (int row : g.stubs[1].rows) {
      EXPECT_GE(row, 0);
      EXPECT_LE(row, 31);
    }
  }
}

// The committed forms are what the model gives now.
TEST(GeometryDocs, MatchAFreshComputation) {
  const std::vector<EntryGeometry> entries = GeometryOfAllEntries();
  struct Published {
    std::string path;
    void (*write)(std::FILE*, const std::vector<EntryGeometry>&);
  };
  const Published files[] = {
      {std::string(KORRIN_DOCS_DIR) + "/scaler-geometry.md", WriteGeometryMarkdown},
      {std::string(KORRIN_DOCS_DIR) + "/scaler-geometry.csv", WriteGeometryCsv},
      {std::string(KORRIN_HEADER_DIR) + "/scaler_geometry.h", WriteGeometryHeader},
  };
  for (const Published& file : files) {
    const std::string fresh = CaptureOutput([&](std::FILE* out) { file.write(out, entries); });
    std::string kept;
    ASSERT_TRUE(ReadCommittedFile(file.path, &kept)) << file.path << " cannot be read";
    EXPECT_TRUE(kept == fresh) << file.path
                               << " is out of date: rewrite it with cmake --workflow --preset report";
  }
}

// What one published form says of one entry: its numbers by the form's own names, and the
// source row of each word.
struct ReadEntry {
  std::map<std::string, int> numbers;
  std::vector<int> rows;
};
using ReadForm = std::map<std::string, ReadEntry>;  // by "<table> <entry height>"

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::string digits;
  for (const char c : text + " ") {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      numbers.push_back(std::stoi(digits));
      digits.clear();
    }
  }
  return numbers;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ReadForm ReadCsv(const std::string& csv) {
  ReadForm form;
  const std::vector<std::string> lines = Split(csv, '\n');
  const std::vector<std::string> names = Split(lines.at(0), ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], ',');
    ReadEntry entry;
    for (std::size_t c = 1; c + 1 < names.size(); ++c) entry.numbers[names[c]] = std::stoi(cells.at(c));
    entry.rows = Numbers(cells.back());
    form[cells[0] + " " + cells[1]] = entry;
  }
  return form;
}

// The entry tables' rows, their numbers by heading; the rows are the ones shown, each once.
ReadForm ReadMarkdown(const std::string& markdown) {
  ReadForm form;
  std::string table;
  std::vector<std::string> headings;
  for (const std::string& line : Split(markdown, '\n')) {
    if (line.rfind("## The ", 0) == 0) {
      table = Split(line, ' ').at(2);
      headings.clear();
    } else if (line.rfind("|", 0) != 0 || table.empty() || line.rfind("|---", 0) == 0) {
      if (!headings.empty() && line.empty()) table.clear();
    } else if (headings.empty()) {
      for (const std::string& cell : Split(line, '|')) headings.push_back(Trimmed(cell));
    } else {
      const std::vector<std::string> cells = Split(line, '|');
      ReadEntry entry;
      for (std::size_t c = 1; c < cells.size(); ++c) {
        if (headings[c] == "source rows shown") {
          for (const std::string& part : Split(cells[c], ',')) {
            const std::vector<int> ends = Numbers(part);
            for (int row = ends.front(); row <= ends.back(); ++row) entry.rows.push_back(row);
          }
        } else if (headings[c] != "source rows never shown") {
          entry.numbers[headings[c]] = std::stoi(cells[c]);
        }
      }
      form[table + " " + std::to_string(entry.numbers["entry height"])] = entry;
    }
  }
  return form;
}

// The struct's fields in order, each entry's initializer read by them, and its rows from the
// source-row array at its offset.
ReadForm ReadHeader(const std::string& header) {
  ReadForm form;
  std::vector<std::string> fields;
  std::string table;
  std::vector<int> entry_heights;
  std::vector<int> source_rows;
  bool in_struct = false;
  bool in_rows = false;
  auto flush = [&] {
    for (const int height : entry_heights) {
      ReadEntry& entry = form[table + " " + std::to_string(height)];
      const int at = entry.numbers["rows"];
      for (int i = 0; i < entry.numbers["words"]; ++i) {
        entry.rows.push_back(source_rows.at(static_cast<std::size_t>(at + i)));
      }
    }
    entry_heights.clear();
    source_rows.clear();
  };
  for (const std::string& line : Split(header, '\n')) {
    if (line == "struct KorrinEntryGeometry {") {
      in_struct = true;
    } else if (in_struct && line == "};") {
      in_struct = false;
    } else if (in_struct) {
      std::string name = Split(Trimmed(line), ' ').back();
      name.pop_back();  // the semicolon
      if (name.size() > 3 && name.compare(name.size() - 3, 3, "[2]") == 0) {
        name.resize(name.size() - 3);
        fields.push_back(name + "[0]");
        fields.push_back(name + "[1]");
      } else {
        fields.push_back(name);
      }
    } else if (line.rfind("static const struct KorrinEntryGeometry korrin_", 0) == 0) {
      table = Split(line.substr(std::string("static const struct KorrinEntryGeometry korrin_").size()), '_').at(0);
    } else if (line.rfind("static const unsigned char korrin_", 0) == 0) {
      in_rows = true;
    } else if (in_rows && line == "};") {
      in_rows = false;
      flush();
    } else if (line.rfind("    /* ", 0) == 0 && !table.empty()) {
      const std::vector<int> numbers = Numbers(line);
      if (in_rows) {
        source_rows.insert(source_rows.end(), numbers.begin() + 1, numbers.end());
      } else if (numbers.size() == fields.size() + 1) {
        ReadEntry& entry = form[table + " " + std::to_string(numbers[0])];
        for (std::size_t f = 0; f < fields.size(); ++f) entry.numbers[fields[f]] = numbers[f + 1];
        entry_heights.push_back(numbers[0]);
      }
    }
  }
  return form;
}

// The three forms give every entry the same numbers and rows, column by column, and the same
// entries: a writer that numbers the rows of one stub differently, or puts another value under a
// column's name, disagrees with the other two.
TEST(GeometryDocs, SayTheSameInEveryForm) {
  const std::vector<EntryGeometry> entries = GeometryOfAllEntries();
  const ReadForm csv = ReadCsv(CaptureOutput([&](std::FILE* out) { WriteGeometryCsv(out, entries); }));
  const ReadForm markdown =
      ReadMarkdown(CaptureOutput([&](std::FILE* out) { WriteGeometryMarkdown(out, entries); }));
  const ReadForm header =
      ReadHeader(CaptureOutput([&](std::FILE* out) { WriteGeometryHeader(out, entries); }));
  ASSERT_EQ(csv.size(), entries.size());
  ASSERT_EQ(markdown.size(), entries.size());
  ASSERT_EQ(header.size(), entries.size());
  for (const auto& [key, from_csv] : csv) {
    SCOPED_TRACE(key);
    ASSERT_EQ(markdown.count(key), 1u);
    ASSERT_EQ(header.count(key), 1u);
    const ReadEntry& from_markdown = markdown.at(key);
    const ReadEntry& from_header = header.at(key);
    for (const GeometryColumn& column : GeometryColumns()) {
      EXPECT_EQ(from_markdown.numbers.at(column.heading), from_csv.numbers.at(column.name)) << column.name;
      if (column.header_field != nullptr) {
        EXPECT_EQ(from_header.numbers.at(column.header_field), from_csv.numbers.at(column.name)) << column.name;
      }
    }
    EXPECT_EQ(from_header.rows, from_csv.rows);
    EXPECT_EQ(from_markdown.rows, RowsShown(from_csv.rows));
  }
}

}  // namespace
