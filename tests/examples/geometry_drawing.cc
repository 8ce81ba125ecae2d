#include "geometry_drawing.h"

namespace {

bool RowOf(uint32_t bits, int row) { return ((bits >> (31 - row)) & 1u) != 0; }

}  // namespace

int DrawByGeometry(const EntryGeometry& entry, int stub, uint32_t column, uint32_t mask,
                   uint16_t or_word, uint16_t and_word, uint16_t* words) {
  const StubGeometry& geometry = entry.stubs[stub - 1];
  const bool masked = entry.kind == ScalerKind::kTransparent;
  for (int i = 0; i < geometry.words; ++i) {
    const int row = geometry.rows[i];
    if (masked && !RowOf(mask, row)) continue;
    uint16_t& word = words[geometry.first_word + i];
    word = RowOf(column, row) ? static_cast<uint16_t>(word | or_word)
                              : static_cast<uint16_t>(word & and_word);
  }
  // %a0 passes every word, but a skipped last run returns at once: the last run is the words
  // of the last row, rows rising from run to run.
  int end = geometry.first_word + geometry.words;
  const int last_row = geometry.rows.back();
  if (masked && !RowOf(mask, last_row)) {
    for (int i = geometry.words - 1; i >= 0 && geometry.rows[i] == last_row; --i) --end;
  }
  return end;
}
