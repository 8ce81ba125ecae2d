// Where every jump-table entry draws: which words of the pass a call writes through each stub,
// and which row of the column the caller passes each of those words shows. Worked out from the
// table model and the scale walk (scaler_tables.h, scale_walk.h), not from the generated text.
#ifndef KORRIN_GENERATORS_GEOMETRY_GEOMETRY_H
#define KORRIN_GENERATORS_GEOMETRY_GEOMETRY_H

#include <cstdio>
#include <vector>

#include "scaler_tables.h"

// One stub of an entry as a caller sees it. Word numbers count from %a0 as the stub receives it;
// a pass is HALF_VIEW_ROWS (48) words.
struct StubGeometry {
  int first_word;    // the first word written
  int words;         // words written when every row is drawn; they follow each other
  int beyond_pass;   // of them, the words at word 48 and after
  int column_shift;  // the stub moves the column (and the mask) down by this many bits before
                     // the routine reads it: bit b to bit b - column_shift; 0 leaves it
  // For each word written, in order: the row of the column as the caller passes it through this
  // stub (the row held in bit 31 - row) that decides the word. Through a shifting second stub
  // that is the row of the shifted column, the source row minus column_shift.
  std::vector<int> rows;
};

struct EntryGeometry {
  ScalerKind kind;
  int entry_height;
  int routine_height;
  int clip_shift;  // ClipShift of the routine height; only a positive one moves the column
  // The source row (of the full, unshifted column) of each word the routine writes, in order.
  std::vector<int> source_rows;
  StubGeometry stubs[2];  // first stub, second stub
};

EntryGeometry GeometryOfEntry(ScalerKind kind, int entry_height);

// Every entry of both tables: opaque heights 2 to 170, then transparent 2 to 120.
std::vector<EntryGeometry> GeometryOfAllEntries();

// A number every published form gives for each entry, in one numbering: a column of the CSV and
// of the Markdown's entry table, and a field of the header's struct KorrinEntryGeometry. The
// forms print the columns in this order, and each with its meaning beside its table.
struct GeometryColumn {
  const char* name;          // the CSV's column
  const char* heading;       // the Markdown's
  const char* header_field;  // the header's field; nullptr: the entry's index gives it
  const char* meaning;
  int (*value)(const EntryGeometry& entry);
};

const std::vector<GeometryColumn>& GeometryColumns();

// The rows of the column that an entry shows or never shows, each once and in ascending order.
std::vector<int> RowsShown(const std::vector<int>& source_rows);
std::vector<int> RowsNeverShown(const std::vector<int>& source_rows);

// The published forms, all written from GeometryOfAllEntries().
void WriteGeometryMarkdown(std::FILE* out, const std::vector<EntryGeometry>& entries);
void WriteGeometryCsv(std::FILE* out, const std::vector<EntryGeometry>& entries);
void WriteGeometryHeader(std::FILE* out, const std::vector<EntryGeometry>& entries);

#endif  // KORRIN_GENERATORS_GEOMETRY_GEOMETRY_H
