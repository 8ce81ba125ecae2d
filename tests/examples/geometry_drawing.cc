#include "geometry_drawing.h"

#include "test_scene.h"

namespace {

bool RowOf(uint32_t bits, int row) { return ((bits >> (31 - row)) & 1u) != 0; }

// Words and rows are counted in ints; the vectors are indexed by them.
std::size_t IndexOf(int i) { return static_cast<std::size_t>(i); }

}  // namespace

int DrawByGeometry(const EntryGeometry& entry, int stub, uint32_t column, uint32_t mask,
                   uint16_t or_word, uint16_t and_word, uint16_t* words) {
  const StubGeometry& geometry = entry.stubs[stub - 1];
  const bool masked = entry.kind == ScalerKind::kTransparent;
  for (int i = 0; i < geometry.words; ++i) {
    const int row = geometry.rows[IndexOf(i)];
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
    for (int i = geometry.words - 1; i >= 0 && geometry.rows[IndexOf(i)] == last_row; --i) --end;
  }
  return end;
}

std::vector<uint16_t> TestSceneByGeometry(int pass_stride) {
  std::vector<uint16_t> frame(IndexOf(TEST_SCENE_PASSES * pass_stride), 0);
  for (int p = 0; p < TEST_SCENE_PASSES; ++p) {
    for (int row = 0; row < 48; ++row) {
      frame[IndexOf(p * pass_stride + row)] =
          kTestSceneBackground[p / TEST_SCENE_BAND_PASSES][row % 4];
    }
  }
  for (const ScenePlacement& placement : kTestScene) {
    const ScalerKind kind = placement.transparent ? ScalerKind::kTransparent : ScalerKind::kOpaque;
    const EntryGeometry entry = GeometryOfEntry(kind, placement.height);
    const int shift = placement.stub == 2 ? entry.stubs[1].column_shift : 0;
    const int band = placement.transparent;
    // 32 source columns over height / 2 pixels, in 8.8 fixed point: (63 << 8) / height a pixel.
    const uint16_t step = static_cast<uint16_t>((63 << 8) / placement.height);
    uint16_t position = 0;
    for (int i = 0; i < placement.height / 2; ++i, position = static_cast<uint16_t>(position + step)) {
      const int pixel = placement.x + i;
      if (pixel < 0 || pixel >= TEST_SCENE_BAND_PASSES * 16) continue;
      const int column = position >> 8;
      const uint16_t or_word = static_cast<uint16_t>(0x8000u >> (pixel & 15));
      const int pass = band * TEST_SCENE_BAND_PASSES + (pixel >> 4);
      DrawByGeometry(entry, placement.stub, kTestSprite.colour[column] << shift,
                     kTestSprite.mask[column] << shift, or_word, static_cast<uint16_t>(~or_word),
                     &frame[IndexOf(pass * pass_stride)]);
    }
  }
  return frame;
}
