// The picture of the reference engine's test scene as a machine's screen shows it: the scene's
// part of the screen, both bands and a margin around them, each pixel enlarged to a square of
// kPictureScale, set bits black, as on the ST's monochrome monitor and in the Amiga frame's
// colours. In grey, above each band (in the margin and between the bands, which the screen leaves
// white), each placement of the scene is labelled at its first pixel column with its height and
// stub, "32/1".
#ifndef KORRIN_REPORT_ENGINE_PICTURE_H
#define KORRIN_REPORT_ENGINE_PICTURE_H

#include <cstdint>
#include <vector>

#include "png_image.h"

constexpr int kPictureScale = 4;
constexpr int kPictureMargin = 16;  // screen pixels around the scene

// `screen`: ST_SCREEN_WORDS words (st_frame.h).
GreyImage PictureOfScene(const std::vector<uint16_t>& screen);
// `screen`: AMIGA_SCREEN_WORDS words (amiga_frame.h).
GreyImage PictureOfAmigaScene(const std::vector<uint16_t>& screen);

#endif  // KORRIN_REPORT_ENGINE_PICTURE_H
