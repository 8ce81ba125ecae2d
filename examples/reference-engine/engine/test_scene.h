/* The test frame every platform draws: a face, a sprite a person recognises, at heights and
 * through stubs that show each part of the geometry, in two bands of passes. The opaque band is
 * drawn over nothing (every word 0); the transparent band over a chequered background, which
 * shows through wherever the mask leaves a pixel alone. Plain data, so that a checker on another
 * machine can read it too. */
#ifndef REFERENCE_ENGINE_TEST_SCENE_H
#define REFERENCE_ENGINE_TEST_SCENE_H

#include <stdint.h>

#include "sprite_drawing.h"

#define TEST_SCENE_BAND_PASSES 17 /* a band is 272 pixels wide */
#define TEST_SCENE_BANDS 2        /* 0: opaque, 1: transparent */
#define TEST_SCENE_PASSES (TEST_SCENE_BANDS * TEST_SCENE_BAND_PASSES)
/* Pass p is pass p % TEST_SCENE_BAND_PASSES of band p / TEST_SCENE_BAND_PASSES. A platform that
 * shows the bands one under the other puts the top of each this many lines below the one before:
 * the 48 rows of a pass and room for a label between them. */
#define TEST_SCENE_BAND_LINES 64

/* The background of each band: row r of every pass is the word [band][r % 4]. */
static const uint16_t kTestSceneBackground[TEST_SCENE_BANDS][4] = {
    {0x0000, 0x0000, 0x0000, 0x0000},
    {0xcccc, 0xcccc, 0x3333, 0x3333},
};

struct ScenePlacement {
  uint8_t transparent; /* and so the band */
  uint8_t stub;        /* 1 or 2 */
  int16_t x;           /* in the band, from its first pass's leftmost pixel */
  int16_t height;
};

/* Drawn in this order, each sprite height / 2 pixels wide; none covers another. */
static const struct ScenePlacement kTestScene[] = {
    {0, 1, 4, 32},    /* opaque 32 sits at the bottom of its pass */
    {0, 2, 26, 40},   /* through the second stub unclipped: at the top of the pass */
    {0, 1, 52, 64},   /* every source row once */
    {0, 1, 90, 80},   /* routine 80 writes the word after each of its passes */
    {0, 2, 136, 112}, /* clipped, the second stub shifts: lsr.l #4 */
    {0, 2, 194, 148}, /* clipped, the second stub rotates: swap, rol.l #5 */
    {1, 1, 4, 32},    /* transparent 32 runs routine 30 */
    {1, 2, 26, 40},   /* at the top of the pass */
    {1, 1, 52, 64},   /* routine 62: source row 31 never shows */
    {1, 1, 90, 96},   /* routine 94, which writes after its pass */
    {1, 2, 144, 110}, /* clipped, colour and mask both shifted */
    {1, 1, 206, 120}, /* clipped, through the first stub: the full column */
};

#define TEST_SCENE_PLACEMENTS ((int)(sizeof kTestScene / sizeof kTestScene[0]))

/* A face with a winking eye and a lopsided smile, 32 by 32, its mask the disc of the face: the
 * corners are the transparent border. Neither half is the other's mirror image, so a column or a
 * row drawn from the wrong place shows. */
static const struct Sprite kTestSprite = {
  {
    0x00000000u, 0x0003c000u, 0x003ffc00u, 0x00ffff00u,
    0x01f00f80u, 0x03c003c0u, 0x070000e0u, 0x0e000070u,
    0x1c103838u, 0x1c7c3c38u, 0x387c1e1cu, 0x387c0e1cu,
    0x307c060cu, 0x3010070cu, 0x7000030eu, 0x7000030eu,
    0x7000030eu, 0x7038060eu, 0x3018060cu, 0x30180e0cu,
    0x38181c1cu, 0x3818381cu, 0x1c183038u, 0x1c382038u,
    0x0e000070u, 0x070000e0u, 0x03c003c0u, 0x01f00f80u,
    0x00ffff00u, 0x003ffc00u, 0x0003c000u, 0x00000000u,
  },
  {
    0x00000000u, 0x0003c000u, 0x003ffc00u, 0x00ffff00u,
    0x01ffff80u, 0x03ffffc0u, 0x07ffffe0u, 0x0ffffff0u,
    0x1ffffff8u, 0x1ffffff8u, 0x3ffffffcu, 0x3ffffffcu,
    0x3ffffffcu, 0x3ffffffcu, 0x7ffffffeu, 0x7ffffffeu,
    0x7ffffffeu, 0x7ffffffeu, 0x3ffffffcu, 0x3ffffffcu,
    0x3ffffffcu, 0x3ffffffcu, 0x1ffffff8u, 0x1ffffff8u,
    0x0ffffff0u, 0x07ffffe0u, 0x03ffffc0u, 0x01ffff80u,
    0x00ffff00u, 0x003ffc00u, 0x0003c000u, 0x00000000u,
  },
};

/* Fills each band's passes with its background and draws kTestScene. `layout` holds
 * TEST_SCENE_PASSES passes. */
void DrawTestScene(const struct PassLayout *layout);

/* Shows the scene's passes on a screen of one bitplane, `line_words` words a line, the bands one
 * under the other: pass p of band b as the word column left_word + p from line top_line +
 * b * TEST_SCENE_BAND_LINES on, its rows one line under the other. */
void ShowTestScene(const struct PassLayout *layout, uint16_t *screen, int line_words,
                   int top_line, int left_word);

#endif
