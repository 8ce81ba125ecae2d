/* Sprites scaled to a height and drawn column by column through the scalers into passes. The
 * drawing knows nothing of the platform: where the passes lie is the layout's business. */
#ifndef REFERENCE_ENGINE_SPRITE_DRAWING_H
#define REFERENCE_ENGINE_SPRITE_DRAWING_H

#include <stdint.h>

/* Passes side by side. A pass is a strip 16 pixels wide and KORRIN_PASS_WORDS (48) rows tall,
 * one word per row at ascending addresses, the leftmost pixel in bit 15; pass p begins
 * p * pass_stride words after first_pass. Entries 66 to 94 write one word after their pass
 * through the first stub, so a stride of KORRIN_CALL_MAX_WORDS (49) or more keeps that word off
 * the next pass; a stride of 48 would let it change the top row of the next one. */
struct PassLayout {
  uint16_t *first_pass;
  uint16_t pass_stride; /* in words */
  uint16_t passes;
};

/* 32 columns of 32 rows; row r of a column is its bit 31 - r. */
struct Sprite {
  uint32_t colour[32]; /* 1 sets the pixel, 0 clears it */
  uint32_t mask[32];   /* transparent sprites: 1 draws the pixel, 0 leaves it */
};

/* Sets row r of every pass to pattern[r % 4]; the words between passes are left alone. */
void FillPasses(const struct PassLayout *layout, const uint16_t pattern[4]);

/* Draws `sprite` scaled to `height` (even; opaque up to 170, transparent up to 120) with its
 * left edge at pixel x: height / 2 pixels wide, each pixel column one scaler call. Columns
 * outside the passes are left out. Through stub 1 a column goes to the scaler as it is;
 * through stub 2 the clipped rows are shifted out first, the form that stub takes. */
void DrawOpaqueSprite(const struct PassLayout *layout, const struct Sprite *sprite, int x,
                      int height, int stub);
void DrawTransparentSprite(const struct PassLayout *layout, const struct Sprite *sprite, int x,
                           int height, int stub);

#endif
