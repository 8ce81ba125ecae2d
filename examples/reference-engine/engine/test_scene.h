/* The test frame every platform draws: one sprite at heights and through stubs that show each
 * part of the geometry. Plain data, so that a checker on another machine can read it too. */
#ifndef REFERENCE_ENGINE_TEST_SCENE_H
#define REFERENCE_ENGINE_TEST_SCENE_H

#include <stdint.h>

#include "sprite_drawing.h"

#define TEST_SCENE_PASSES 12         /* 192 pixels */
#define TEST_SCENE_BACKGROUND 0x0ff0 /* both set and clear pixels, so OR and AND both show */

struct ScenePlacement {
  uint8_t transparent;
  uint8_t stub; /* 1 or 2 */
  int16_t x;
  int16_t height;
};

/* Drawn in this order; later sprites cover earlier ones. */
static const struct ScenePlacement kTestScene[] = {
    {0, 1, 0, 32},    /* opaque, at the bottom of its pass */
    {0, 1, 20, 80},   /* routine 80 writes the word after each of its passes */
    {0, 2, 64, 112},  /* clipped, the second stub shifts: lsr.l #4 */
    {0, 2, 120, 166}, /* clipped, the second stub rotates: swap, rol.l #3; cut at the right edge */
    {1, 1, 8, 64},    /* transparent 64 runs routine 62 */
    {1, 1, 60, 96},   /* transparent 96 runs routine 94, which writes after its pass */
    {1, 2, 100, 110}, /* clipped, both colour and mask shifted */
    {1, 2, 150, 40},  /* unclipped through the second stub: the top of the pass */
};

#define TEST_SCENE_PLACEMENTS ((int)(sizeof kTestScene / sizeof kTestScene[0]))

/* Random colour bits, so that a word showing the wrong source row shows; a ring as the mask. */
static const struct Sprite kTestSprite = {
  {
    0xf4281326u, 0xdd0e688eu, 0x79073377u, 0x25ef886bu,
    0x9ad7fa8au, 0xaa934fc2u, 0x41afd9c7u, 0x9105b42du,
    0x92efb53eu, 0xd0a05698u, 0xe1fb6b34u, 0xff7becedu,
    0x71d5fc22u, 0xb15f6b53u, 0xef89da8cu, 0xff2181b8u,
    0xf0c87d10u, 0xf0d011d3u, 0xbf2a8b8fu, 0xfcf471d2u,
    0xec53153bu, 0xde6f5807u, 0x0bb592cfu, 0x99b6b657u,
    0x12519f61u, 0x756a1188u, 0xa7a7e4b0u, 0x509e57fau,
    0x9a1211d3u, 0x458223afu, 0x4566c6b4u, 0x7ac6d4f8u,
  },
  {
    0x00000000u, 0x001ff800u, 0x00ffff00u, 0x01ffff80u,
    0x03ffffc0u, 0x07ffffe0u, 0x0ffffff0u, 0x1ffffff8u,
    0x3ffffffcu, 0x3ffffffcu, 0x3ffffffcu, 0x7ffffffeu,
    0x7ffffffeu, 0x7ff81ffeu, 0x7ff81ffeu, 0x7ff81ffeu,
    0x7ff81ffeu, 0x7ff81ffeu, 0x7ff81ffeu, 0x7ffffffeu,
    0x7ffffffeu, 0x3ffffffcu, 0x3ffffffcu, 0x3ffffffcu,
    0x1ffffff8u, 0x0ffffff0u, 0x07ffffe0u, 0x03ffffc0u,
    0x01ffff80u, 0x00ffff00u, 0x001ff800u, 0x00000000u,
  },
};

/* Clears the passes and draws kTestScene. */
void DrawTestScene(const struct PassLayout *layout);

#endif
