#include "geometry.h"

#include <cstdlib>

#include "scale_walk.h"
#include "scaler_readers.h"

namespace {

// The rows a second stub of this form moves the column down by. Every form that changes the
// column moves bits c to 31 down by the clip shift c; they differ only in what comes in at the
// top, which the routine never reads.
int ColumnShiftOf(SecondStubForm form, int clip_shift) {
  switch (form) {
    case SecondStubForm::kNone:
      return 0;
    case SecondStubForm::kInvalid:
      // The file holds a line the assembler rejects; there is no geometry to give.
      std::fprintf(stderr, "geometry: clip shift %d has no second stub\n", clip_shift);
      std::abort();
    default:
      return clip_shift;
  }
}

const TableEntry& EntryOfHeight(const ScalerTable& table, int entry_height) {
  for (int i = 0; i < table.entry_count; ++i) {
    if (table.entries[i].entry_height == entry_height) return table.entries[i];
  }
  std::fprintf(stderr, "geometry: no entry of height %d\n", entry_height);
  std::abort();
}

StubGeometry StubOf(int first_word, int column_shift, const std::vector<int>& source_rows) {
  StubGeometry stub{};
  stub.first_word = first_word;
  stub.words = static_cast<int>(source_rows.size());
  const int last_word = first_word + stub.words - 1;
  stub.beyond_pass = last_word < HALF_VIEW_ROWS ? 0 : last_word - HALF_VIEW_ROWS + 1;
  stub.column_shift = column_shift;
  for (int row : source_rows) stub.rows.push_back(row - column_shift);
  return stub;
}

}  // namespace

EntryGeometry GeometryOfEntry(ScalerKind kind, int entry_height) {
  const ScalerTable table = BuildScalerTable(kind);
  const TableEntry& entry = EntryOfHeight(table, entry_height);
  EntryGeometry geometry{};
  geometry.kind = kind;
  geometry.entry_height = entry_height;
  geometry.routine_height = entry.routine_height;
  geometry.clip_shift = entry.clip_shift;
  // Words follow each other: a run the mask skips is passed over, not left out, so a word's
  // place does not depend on the mask.
  for (const ScaleRun& run : ScaleRunsOf(entry.routine_height)) {
    for (int row = 0; row < run.write_count; ++row) geometry.source_rows.push_back(run.source_row);
  }
  const int first_stub_word = entry.first.advances ? entry.first.advance_bytes / 2 : 0;
  geometry.stubs[0] = StubOf(first_stub_word, 0, geometry.source_rows);
  // The second stub never moves %a0.
  geometry.stubs[1] =
      StubOf(0, ColumnShiftOf(entry.second.form, entry.clip_shift), geometry.source_rows);
  return geometry;
}

std::vector<EntryGeometry> GeometryOfAllEntries() {
  std::vector<EntryGeometry> entries;
  for (const ScalerFileDescription* file : {&kOpaqueFile, &kTransparentFile}) {
    for (int height = kFirstEntryHeight; height <= file->last_entry_height; height += 2) {
      entries.push_back(GeometryOfEntry(file->kind, height));
    }
  }
  return entries;
}
