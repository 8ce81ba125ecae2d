#include "sprite_drawing.h"

#include <korrin/scalers.h>

void FillPasses(const struct PassLayout *layout, const uint16_t pattern[4]) {
  uint16_t *pass = layout->first_pass;
  for (int p = 0; p < layout->passes; ++p, pass += layout->pass_stride) {
    for (int row = 0; row < KORRIN_PASS_WORDS; ++row) pass[row] = pattern[row & 3];
  }
}

/* Source columns are picked in 8.8 fixed point: 32 columns over height / 2 pixels, the same
 * step sprite_delta holds for the transparent heights, (63 << 8) / height. The opaque table
 * reaches heights sprite_delta does not, so that step is worked out here; both fit divu.w. */
static uint16_t ColumnStep(int height, int transparent) {
  if (transparent) return KorrinGetSpriteDelta(height);
  return (uint16_t)((uint16_t)(63u << 8) / (uint16_t)height);
}

static void DrawSprite(const struct PassLayout *layout, const struct Sprite *sprite, int x,
                       int height, int stub, int transparent) {
  const struct KorrinEntryGeometry *entry =
      transparent ? KorrinGetTransparentGeometry(height) : KorrinGetOpaqueGeometry(height);
  /* The second stub moves the column down by the clip shift before the routine reads it, so
   * the column goes in moved up by as much: its first visible row in bit 31. */
  const int shift = stub == 2 ? entry->clip_shift : 0;
  const uint16_t step = ColumnStep(height, transparent);
  const int width = layout->passes * 16;
  uint16_t position = 0;
  for (int i = 0; i < height / 2; ++i, position += step) {
    const int pixel = x + i;
    if (pixel < 0 || pixel >= width) continue;
    /* 16 by 16 bits, one muls.w */
    uint16_t *pass = layout->first_pass + (int16_t)(pixel >> 4) * (int16_t)layout->pass_stride;
    const uint16_t or_word = (uint16_t)(0x8000u >> (pixel & 15));
    const uint16_t and_word = (uint16_t)~or_word;
    const int column = position >> 8;
    const uint32_t colour = sprite->colour[column] << shift;
    if (transparent) {
      const uint32_t mask = sprite->mask[column] << shift;
      if (stub == 2) {
        KorrinCallTransparentSecondStub(height, pass, colour, mask, or_word, and_word);
      } else {
        KorrinCallTransparentFirstStub(height, pass, colour, mask, or_word, and_word);
      }
    } else if (stub == 2) {
      KorrinCallOpaqueSecondStub(height, pass, colour, or_word, and_word);
    } else {
      KorrinCallOpaqueFirstStub(height, pass, colour, or_word, and_word);
    }
  }
}

void DrawOpaqueSprite(const struct PassLayout *layout, const struct Sprite *sprite, int x,
                      int height, int stub) {
  DrawSprite(layout, sprite, x, height, stub, 0);
}

void DrawTransparentSprite(const struct PassLayout *layout, const struct Sprite *sprite, int x,
                           int height, int stub) {
  DrawSprite(layout, sprite, x, height, stub, 1);
}
