// The geometry's three published forms: Markdown tables for reading, CSV for tools, and a C
// header with the per-entry data an engine needs at run time. All three print the columns of
// GeometryColumns() and the source rows, in one numbering, each with its meaning.
#include <string>

#include "geometry.h"
#include "scale_walk.h"

const std::vector<GeometryColumn>& GeometryColumns() {
  // The order of the header's struct, whose initializers the header prints in this order.
  static const std::vector<GeometryColumn> columns = {
      {"entry_height", "entry height", nullptr,
       "the height h of the entry, at the table + (h − 2) × 8",
       [](const EntryGeometry& e) { return e.entry_height; }},
      {"routine_height", "routine", "routine_height", "the height of the routine the entry runs",
       [](const EntryGeometry& e) { return e.routine_height; }},
      {"clip_shift", "clip shift", "clip_shift",
       "c: the second stub moves the column (and the mask) down by c bits, bit b to bit b − c, "
       "before the routine reads it; 0: it changes nothing",
       [](const EntryGeometry& e) { return e.stubs[1].column_shift; }},
      {"words", "words", "words",
       "the words a call writes when every row is drawn, one after the other (a transparent "
       "call passes over the word of a row its mask skips)",
       [](const EntryGeometry& e) { return e.stubs[0].words; }},
      {"first_word_1", "first stub: first word", "first_word[0]",
       "the first word written through the first stub, counted from `%a0` as the stub receives "
       "it",
       [](const EntryGeometry& e) { return e.stubs[0].first_word; }},
      {"first_word_2", "second stub: first word", "first_word[1]",
       "the same through the second stub",
       [](const EntryGeometry& e) { return e.stubs[1].first_word; }},
      {"beyond_pass_1", "first stub: beyond the pass", "beyond_pass[0]",
       "of the words written through the first stub, those at word 48 and after",
       [](const EntryGeometry& e) { return e.stubs[0].beyond_pass; }},
      {"beyond_pass_2", "second stub: beyond the pass", "beyond_pass[1]",
       "the same through the second stub",
       [](const EntryGeometry& e) { return e.stubs[1].beyond_pass; }},
  };
  return columns;
}

std::vector<int> RowsShown(const std::vector<int>& source_rows) {
  bool shown[32] = {};
  for (int row : source_rows) shown[row] = true;
  std::vector<int> rows;
  for (int row = 0; row < 32; ++row) {
    if (shown[row]) rows.push_back(row);
  }
  return rows;
}

std::vector<int> RowsNeverShown(const std::vector<int>& source_rows) {
  const std::vector<int> shown = RowsShown(source_rows);
  std::vector<int> rows;
  std::size_t next = 0;
  for (int row = 0; row < 32; ++row) {
    if (next < shown.size() && shown[next] == row) {
      ++next;
    } else {
      rows.push_back(row);
    }
  }
  return rows;
}

namespace {

// What the source rows are, in every form: the rows of the full column, as the first stub
// reads it.
constexpr const char* kSourceRowMeaning =
    "source row r is bit 31 − r of the column as the first stub reads it (`%d0`, and of the "
    "mask `%d3`); through a second stub of clip shift c the caller passes it in bit 31 − (r − c), "
    "with the first c rows shifted out";
constexpr const char* kWordRowsMeaning =
    "the source row that decides each word the routine writes, from its first word on";

const char* TableName(ScalerKind kind) { return DescriptionOf(kind).name; }

std::string RangeText(int first, int last) {
  if (first == last) return std::to_string(first);
  return std::to_string(first) + "–" + std::to_string(last);
}

// Ascending rows as a list of runs: "0, 21", "1, 3, 5–7"; "–" when there are none.
std::string RowListText(const std::vector<int>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t last = i;
    while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += RangeText(rows[i], rows[last]);
    i = last;
  }
  return text.empty() ? "–" : text;
}

std::string JoinRows(const std::vector<int>& rows, const char* separator) {
  std::string text;
  for (const int row : rows) {
    if (!text.empty()) text += separator;
    text += std::to_string(row);
  }
  return text;
}

// Entries that share a routine share its rows; the rows are listed once per routine.
bool StartsRoutine(const std::vector<EntryGeometry>& entries, std::size_t i) {
  return i == 0 || entries[i - 1].kind != entries[i].kind ||
         entries[i - 1].routine_height != entries[i].routine_height;
}

std::string EntriesOfRoutine(const std::vector<EntryGeometry>& entries, std::size_t first) {
  std::size_t last = first;
  while (last + 1 < entries.size() && !StartsRoutine(entries, last + 1)) ++last;
  std::string text = std::to_string(entries[first].entry_height);
  for (std::size_t i = first + 1; i <= last; ++i) text += ", " + std::to_string(entries[i].entry_height);
  return text;
}

void WriteMarkdownEntries(std::FILE* out, const std::vector<EntryGeometry>& entries,
                          ScalerKind kind) {
  const ScalerFileDescription& file = DescriptionOf(kind);
  std::fprintf(out, "## The %s entries (`%s`)\n\n|", file.name, file.table_label);
  std::string rule = "|";
  for (const GeometryColumn& column : GeometryColumns()) {
    std::fprintf(out, " %s |", column.heading);
    rule += "---:|";
  }
  std::fprintf(out, " source rows shown | source rows never shown |\n%s---|---|\n", rule.c_str());
  for (const EntryGeometry& entry : entries) {
    if (entry.kind != kind) continue;
    std::fprintf(out, "|");
    for (const GeometryColumn& column : GeometryColumns()) {
      std::fprintf(out, " %d |", column.value(entry));
    }
    std::fprintf(out, " %s | %s |\n", RowListText(RowsShown(entry.source_rows)).c_str(),
                 RowListText(RowsNeverShown(entry.source_rows)).c_str());
  }
  std::fprintf(out,
               "\n### The source row of each word, %s routines\n\n"
               "| routine | entry heights | source row of each word |\n"
               "|---:|---|---|\n",
               file.name);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind != kind || !StartsRoutine(entries, i)) continue;
    std::fprintf(out, "| %d | %s | %s |\n", entries[i].routine_height,
                 EntriesOfRoutine(entries, i).c_str(), JoinRows(entries[i].source_rows, " ").c_str());
  }
  std::fprintf(out, "\n");
}

}  // namespace

void WriteGeometryMarkdown(std::FILE* out, const std::vector<EntryGeometry>& entries) {
  std::fprintf(
      out,
      "# Where every scaler entry draws\n\n"
      "Worked out from the generators' table model and scale walk; rewritten with\n"
      "`cmake --workflow --preset report` and checked against a fresh computation by the suite\n"
      "(ctest label `report`). The same data, in the same numbering: `scaler-geometry.csv` for\n"
      "tools and `include/korrin/scaler_geometry.h` for engines.\n"
      "[The calling convention](calling-convention.md#where-a-call-draws-the-geometry) explains\n"
      "it.\n\n"
      "A *pass* is the %d words a call draws into, one word per output row, at ascending\n"
      "addresses; words are counted from `%%a0` as the stub receives it, word 0 to word %d.\n"
      "Rows are source rows: %s.\n\n"
      "The columns of the entry tables, with the CSV's name and the header's field:\n\n",
      HALF_VIEW_ROWS, HALF_VIEW_ROWS - 1, kSourceRowMeaning);
  for (const GeometryColumn& column : GeometryColumns()) {
    const std::string field = column.header_field == nullptr ? "" : column.header_field;
    const std::string names = field == column.name || field.empty()
                                  ? "`" + std::string(column.name) + "`"
                                  : "`" + std::string(column.name) + "`, header `" + field + "`";
    std::fprintf(out, "- *%s* (%s): %s.\n", column.heading, names.c_str(), column.meaning);
  }
  std::fprintf(out,
               "- *source rows shown*, *source rows never shown*: the source rows 0 to 31 that\n"
               "  some word shows, and those that none shows, each once.\n"
               "- The tables after each: %s (`source_rows` in the CSV, the entry's `rows` in\n"
               "  the header).\n\n",
               kWordRowsMeaning);
  WriteMarkdownEntries(out, entries, ScalerKind::kOpaque);
  WriteMarkdownEntries(out, entries, ScalerKind::kTransparent);
}

void WriteGeometryCsv(std::FILE* out, const std::vector<EntryGeometry>& entries) {
  // One line per entry; docs/scaler-geometry.md says what each column means.
  std::fprintf(out, "table");
  for (const GeometryColumn& column : GeometryColumns()) std::fprintf(out, ",%s", column.name);
  std::fprintf(out, ",source_rows\n");
  for (const EntryGeometry& entry : entries) {
    std::fprintf(out, "%s", TableName(entry.kind));
    for (const GeometryColumn& column : GeometryColumns()) {
      std::fprintf(out, ",%d", column.value(entry));
    }
    std::fprintf(out, ",%s\n", JoinRows(entry.source_rows, " ").c_str());
  }
}

namespace {

// The Markdown's text as plain ASCII for C: signs spelled out, no code quotes.
std::string CommentText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "−") == 0) {
      plain += '-';
      i += 2;
    } else if (text.compare(i, 2, "×") == 0) {
      plain += '*';
      i += 1;
    } else if (text[i] != '`') {
      plain += text[i];
    }
  }
  return plain;
}

// Text as a C comment, wrapped before column 94.
void WriteComment(std::FILE* out, const std::string& markdown) {
  const std::string text = CommentText(markdown);
  std::string line = "/*";
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (line.size() + 1 + word.size() > 93) {
      std::fprintf(out, "%s\n", line.c_str());
      line = " *";
    }
    line += " " + word;
    at = end + 1;
  }
  std::fprintf(out, "%s */\n", line.c_str());
}

bool EndsWith(const std::string& text, const char* end) {
  const std::string tail = end;
  return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The struct's fields are the columns' header fields, "x[0]" and "x[1]" one array x, then the
// offset of the entry's source rows.
void WriteHeaderStruct(std::FILE* out) {
  for (const GeometryColumn& column : GeometryColumns()) {
    if (column.header_field == nullptr) continue;
    WriteComment(out, std::string(column.header_field) + ": " + column.meaning + ".");
  }
  WriteComment(out, std::string("rows: ") + kWordRowsMeaning +
                        ", is <kind>_source_rows[rows + i] for word first_word + i, i < words; " +
                        kSourceRowMeaning + ".");
  std::fprintf(out, "struct KorrinEntryGeometry {\n");
  for (const GeometryColumn& column : GeometryColumns()) {
    if (column.header_field == nullptr || EndsWith(column.header_field, "[1]")) continue;
    std::string field = column.header_field;
    if (EndsWith(field, "[0]")) field.replace(field.size() - 3, 3, "[2]");
    std::fprintf(out, "  unsigned char %s;\n", field.c_str());
  }
  std::fprintf(out, "  unsigned short rows;\n};\n\n");
}

void WriteHeaderTable(std::FILE* out, const std::vector<EntryGeometry>& entries, ScalerKind kind) {
  const char* name = TableName(kind);
  std::string fields;
  for (const GeometryColumn& column : GeometryColumns()) {
    if (column.header_field != nullptr) fields += std::string(column.header_field) + ", ";
  }
  std::fprintf(out,
               "static const struct KorrinEntryGeometry korrin_%s_geometry[%d] = {\n"
               "    /* entry height: %srows */\n",
               name, EntryCount(DescriptionOf(kind)), fields.c_str());
  int rows_at = 0;
  int routine_rows_at = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryGeometry& entry = entries[i];
    if (entry.kind != kind) continue;
    if (StartsRoutine(entries, i)) {
      routine_rows_at = rows_at;
      rows_at += static_cast<int>(entry.source_rows.size());
    }
    // A field "x[0]" opens the braces of the array x, "x[1]" closes them.
    std::string line;
    for (const GeometryColumn& column : GeometryColumns()) {
      if (column.header_field == nullptr) continue;
      line += std::string(EndsWith(column.header_field, "[0]") ? "{" : "") +
              std::to_string(column.value(entry)) +
              (EndsWith(column.header_field, "[1]") ? "}" : "") + ", ";
    }
    std::fprintf(out, "    /* %3d */ {%s%d},\n", entry.entry_height, line.c_str(),
                 routine_rows_at);
  }
  std::fprintf(out, "};\n\nstatic const unsigned char korrin_%s_source_rows[%d] = {\n", name,
               rows_at);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind != kind || !StartsRoutine(entries, i)) continue;
    std::fprintf(out, "    /* %3d */ %s,\n", entries[i].routine_height,
                 JoinRows(entries[i].source_rows, ", ").c_str());
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

void WriteGeometryHeader(std::FILE* out, const std::vector<EntryGeometry>& entries) {
  int most_words = 0;
  for (const EntryGeometry& entry : entries) {
    for (const StubGeometry& stub : entry.stubs) {
      if (stub.first_word + stub.words > most_words) most_words = stub.first_word + stub.words;
    }
  }
  std::fprintf(
      out,
      "/* Where every scaler entry draws: per entry height, the routine it runs, the shift of its\n"
      " * second stub, the words a call writes and where they start, and the source row of each\n"
      " * word. Written by the report command from the generators' table model; do not edit.\n"
      " * korrin/scalers.h includes it and reads it; docs/calling-convention.md (its section on\n"
      " * the geometry) and docs/scaler-geometry.md explain it. */\n"
      "#ifndef KORRIN_SCALER_GEOMETRY_H\n"
      "#define KORRIN_SCALER_GEOMETRY_H\n\n"
      "#define KORRIN_PASS_WORDS %d      /* words of a pass, one per output row */\n"
      "#define KORRIN_CALL_MAX_WORDS %d  /* words from %%a0 to the end of the last word any "
      "call writes */\n"
      "#define KORRIN_FIRST_HEIGHT %d\n"
      "#define KORRIN_OPAQUE_LAST_HEIGHT %d\n"
      "#define KORRIN_TRANSPARENT_LAST_HEIGHT %d\n"
      "#define KORRIN_OPAQUE_CLIP_HEIGHT %d       /* %s: the largest height to use */\n"
      "#define KORRIN_TRANSPARENT_CLIP_HEIGHT %d  /* %s */\n"
      "#define KORRIN_STUB_BYTES %d   /* the second stub starts this far into an entry */\n"
      "#define KORRIN_ENTRY_BYTES %d  /* from one entry of a jump table to the next */\n\n"
      "/* Entry of height h: index (h - 2) / 2 of the tables below. Word numbers count from %%a0\n"
      " * as the stub receives it; index 0 of a two-element array is the first stub, 1 the\n"
      " * second. */\n",
      HALF_VIEW_ROWS, most_words, kFirstEntryHeight, kOpaqueFile.last_entry_height,
      kTransparentFile.last_entry_height, kOpaqueFile.height_macro_value,
      kOpaqueFile.height_macro, kTransparentFile.height_macro_value,
      kTransparentFile.height_macro, kStubBytes, kEntryBytes);
  WriteHeaderStruct(out);
  WriteHeaderTable(out, entries, ScalerKind::kOpaque);
  WriteHeaderTable(out, entries, ScalerKind::kTransparent);
  std::fprintf(out, "#endif /* KORRIN_SCALER_GEOMETRY_H */\n");
}
