// The geometry's three published forms: Markdown tables for reading, CSV for tools, and a C
// header with the per-entry data an engine needs at run time.
#include <string>

#include "geometry.h"
#include "scale_walk.h"

namespace {

const char* TableName(ScalerKind kind) { return DescriptionOf(kind).name; }

// "a–b", or "a" when the range holds one number.
std::string RangeText(int first, int last) {
  if (first == last) return std::to_string(first);
  return std::to_string(first) + "–" + std::to_string(last);
}

std::string WordsText(const StubGeometry& stub) {
  return RangeText(stub.first_word, stub.first_word + stub.words - 1);
}

// The source rows 0 to 31 that no word shows, as ranges: "1, 3, 5–7"; "–" when there are none.
std::string RowsNeverShown(const std::vector<int>& source_rows) {
  bool shown[32] = {};
  for (int row : source_rows) shown[row] = true;
  std::string text;
  for (int row = 0; row < 32; ++row) {
    if (shown[row]) continue;
    int last = row;
    while (last + 1 < 32 && !shown[last + 1]) ++last;
    if (!text.empty()) text += ", ";
    text += RangeText(row, last);
    row = last;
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
  std::fprintf(out,
               "## The %s entries (`%s`)\n\n"
               "| entry height | routine | clip shift | words | first stub: words written | "
               "beyond the pass | second stub: words written | second stub: column moved down "
               "by | source rows shown | source rows never shown |\n"
               "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n",
               file.name, file.table_label);
  for (const EntryGeometry& entry : entries) {
    if (entry.kind != kind) continue;
    const StubGeometry& first = entry.stubs[0];
    const StubGeometry& second = entry.stubs[1];
    std::fprintf(out, "| %d | %d | %d | %d | %s | %d | %s | %d | %s | %s |\n", entry.entry_height,
                 entry.routine_height, entry.clip_shift, first.words, WordsText(first).c_str(),
                 first.beyond_pass, WordsText(second).c_str(), second.column_shift,
                 RangeText(entry.source_rows.front(), entry.source_rows.back()).c_str(),
                 RowsNeverShown(entry.source_rows).c_str());
  }
  std::fprintf(out,
               "\n### The source row of each word, %s routines\n\n"
               "The source row (of the full column) that decides each word the routine writes, "
               "from its first word on. Through a second stub that moves the column down by c, "
               "the caller's shifted column holds that row at row − c.\n\n"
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
      "(ctest label `report`). The same data: `scaler-geometry.csv` for tools and\n"
      "`include/korrin/scaler_geometry.h` for engines. The README's section on the geometry\n"
      "explains it.\n\n"
      "- A *pass* is the %d words a call draws into, one word per output row, at ascending\n"
      "  addresses. Words are counted from `%%a0` as the stub receives it.\n"
      "- *Words*: the words a call writes when every row is drawn; they follow each other. A\n"
      "  transparent call whose mask skips a row passes over its word.\n"
      "- *Beyond the pass*: the first stub's words at word %d and after.\n"
      "- *Source row* r is bit 31 − r of the column (`%%d0`, and of the mask `%%d3`).\n"
      "- *Column moved down by c*: the second stub moves the column (and the mask) down by c\n"
      "  bits before the routine reads it, so the caller passes the column with its first c\n"
      "  rows shifted out: source row r is then bit 31 − (r − c) of what the caller passes.\n"
      "  Through the first stub the column is read as passed.\n\n",
      HALF_VIEW_ROWS, HALF_VIEW_ROWS);
  WriteMarkdownEntries(out, entries, ScalerKind::kOpaque);
  WriteMarkdownEntries(out, entries, ScalerKind::kTransparent);
}

void WriteGeometryCsv(std::FILE* out, const std::vector<EntryGeometry>& entries) {
  // One line per entry and stub. rows: the row of the column as passed through that stub that
  // decides each word, in word order, separated by blanks.
  std::fprintf(out,
               "table,entry_height,stub,routine_height,clip_shift,column_shift,first_word,words,"
               "beyond_pass,rows\n");
  for (const EntryGeometry& entry : entries) {
    for (int stub = 0; stub < 2; ++stub) {
      const StubGeometry& geometry = entry.stubs[stub];
      std::fprintf(out, "%s,%d,%d,%d,%d,%d,%d,%d,%d,%s\n", TableName(entry.kind),
                   entry.entry_height, stub + 1, entry.routine_height, entry.clip_shift,
                   geometry.column_shift, geometry.first_word, geometry.words,
                   geometry.beyond_pass, JoinRows(geometry.rows, " ").c_str());
    }
  }
}

namespace {

void WriteHeaderTable(std::FILE* out, const std::vector<EntryGeometry>& entries, ScalerKind kind) {
  const char* name = TableName(kind);
  std::fprintf(out,
               "static const struct KorrinEntryGeometry korrin_%s_geometry[%d] = {\n"
               "    /* entry height: routine, clip shift, words, first word, beyond the pass, "
               "rows */\n",
               name, EntryCount(DescriptionOf(kind)));
  int rows_at = 0;
  int routine_rows_at = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryGeometry& entry = entries[i];
    if (entry.kind != kind) continue;
    if (StartsRoutine(entries, i)) {
      routine_rows_at = rows_at;
      rows_at += static_cast<int>(entry.source_rows.size());
    }
    std::fprintf(out, "    /* %3d */ {%3d, %2d, %2d, {%2d, %d}, {%d, %d}, %4d},\n",
                 entry.entry_height, entry.routine_height, entry.stubs[1].column_shift,
                 entry.stubs[0].words, entry.stubs[0].first_word, entry.stubs[1].first_word,
                 entry.stubs[0].beyond_pass, entry.stubs[1].beyond_pass, routine_rows_at);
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
      " * korrin/scalers.h includes it and reads it; the README's section on the geometry and\n"
      " * docs/scaler-geometry.md explain it. */\n"
      "#ifndef KORRIN_SCALER_GEOMETRY_H\n"
      "#define KORRIN_SCALER_GEOMETRY_H\n\n"
      "#define KORRIN_PASS_WORDS %d      /* words of a pass, one per output row */\n"
      "#define KORRIN_CALL_MAX_WORDS %d  /* words from %%a0 to the end of the last word any "
      "call writes */\n"
      "#define KORRIN_FIRST_HEIGHT %d\n"
      "#define KORRIN_OPAQUE_LAST_HEIGHT %d\n"
      "#define KORRIN_TRANSPARENT_LAST_HEIGHT %d\n"
      "#define KORRIN_STUB_BYTES %d   /* the second stub starts this far into an entry */\n"
      "#define KORRIN_ENTRY_BYTES %d  /* from one entry of a jump table to the next */\n\n"
      "/* Entry of height h: index (h - 2) / 2 of the tables below. Word numbers count from %%a0\n"
      " * as the stub receives it; index 0 of a two-element array is the first stub, 1 the\n"
      " * second. */\n"
      "struct KorrinEntryGeometry {\n"
      "  unsigned char routine_height; /* the routine the entry runs */\n"
      "  unsigned char clip_shift;     /* the second stub moves the column (and the mask) down\n"
      "                                   by this many bits; 0: it changes nothing */\n"
      "  unsigned char words;          /* words written when every row is drawn */\n"
      "  unsigned char first_word[2];  /* the first word written */\n"
      "  unsigned char beyond_pass[2]; /* of the words, those at word %d and after */\n"
      "  unsigned short rows;          /* the source row of word first_word + i is\n"
      "                                   <kind>_source_rows[rows + i], i < words: bit 31 - row\n"
      "                                   of the column as the first stub reads it, bit\n"
      "                                   31 - (row - clip_shift) through the second */\n"
      "};\n\n",
      HALF_VIEW_ROWS, most_words, kFirstEntryHeight, kOpaqueFile.last_entry_height,
      kTransparentFile.last_entry_height, kStubBytes, kEntryBytes, HALF_VIEW_ROWS);
  WriteHeaderTable(out, entries, ScalerKind::kOpaque);
  WriteHeaderTable(out, entries, ScalerKind::kTransparent);
  std::fprintf(out, "#endif /* KORRIN_SCALER_GEOMETRY_H */\n");
}
