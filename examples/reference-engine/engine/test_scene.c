/*
 * Builds the frame in two steps that share only the layout: the bands are drawn into consecutive
 * passes, then those passes are copied to a screen in the same order, so the drawing must come
 * first.
 */
#include "test_scene.h"

#include <korrin/scalers.h>

void DrawTestScene(const struct PassLayout *layout) {
  uint16_t *band_start = layout->first_pass;
  for (int band = 0; band < TEST_SCENE_BANDS; ++band) {
    /* Narrowed to this band's 17 passes, so sprite columns past its right edge are dropped instead
       of landing in the next band. */
    const struct PassLayout passes = {band_start, layout->pass_stride, TEST_SCENE_BAND_PASSES};
    FillPasses(&passes, kTestSceneBackground[band]);
    for (int i = 0; i < TEST_SCENE_PLACEMENTS; ++i) {
      const struct ScenePlacement *placement = &kTestScene[i];
      if (placement->transparent != band) continue;
      if (placement->transparent) {
        DrawTransparentSprite(&passes, &kTestSprite, placement->x, placement->height,
                              placement->stub);
      } else {
        DrawOpaqueSprite(&passes, &kTestSprite, placement->x, placement->height, placement->stub);
      }
    }
    /* The next band's first pass, without a multiply: the 68000 has no 32-bit one. */
    for (int p = 0; p < TEST_SCENE_BAND_PASSES; ++p) band_start += layout->pass_stride;
  }
}

void ShowTestScene(const struct PassLayout *layout, uint16_t *screen, int line_words,
                   int top_line, int left_word) {
  /* 16 by 16 bits, one muls.w each: the 68000 has no 32-bit multiply. */
  const int band_words = (int16_t)TEST_SCENE_BAND_LINES * (int16_t)line_words;
  /* With the ST frame's numbers this is word 11 + 144 * 40 = 5771, and the next band starts 64 *
     40 = 2560 words further on. */
  uint16_t *band_top = screen + left_word + (int16_t)top_line * (int16_t)line_words;
  const uint16_t *pass = layout->first_pass;
  for (int band = 0; band < TEST_SCENE_BANDS; ++band, band_top += band_words) {
    /* `pass` is not reset between bands: band 1 begins at pass 17. */
    for (int p = 0; p < TEST_SCENE_BAND_PASSES; ++p, pass += layout->pass_stride) {
      uint16_t *column = band_top + p;
      for (int row = 0; row < KORRIN_PASS_WORDS; ++row, column += line_words) *column = pass[row];
    }
  }
}
