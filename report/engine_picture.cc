#include "engine_picture.h"

#include <korrin/scaler_geometry.h>

#include "amiga_frame.h"
#include "st_frame.h"
#include "test_scene.h"

namespace {

// The scene's part of a one-bitplane screen of `line_words` words a line, whose passes start at
// word `left_word` of line `top_line`.
GreyImage PictureOfScreenPart(const std::vector<uint16_t>& screen, int line_words,
                              int left_word, int top_line) {
  const int left = left_word * 16 - kPictureMargin;
  const int top = top_line - kPictureMargin;
  const int width = TEST_SCENE_PASSES * 16 + 2 * kPictureMargin;
  const int lines = KORRIN_PASS_WORDS + 2 * kPictureMargin;
  GreyImage image;
  image.width = width * kPictureScale;
  image.height = lines * kPictureScale;
  const auto width_pixels = static_cast<std::size_t>(image.width);
  image.pixels.resize(width_pixels * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const int line = top + y / kPictureScale;
    for (int x = 0; x < image.width; ++x) {
      const int pixel = left + x / kPictureScale;
      const uint16_t word = screen[static_cast<std::size_t>(line * line_words + pixel / 16)];
      const bool set = ((word >> (15 - pixel % 16)) & 1) != 0;
      image.pixels[static_cast<std::size_t>(y) * width_pixels + static_cast<std::size_t>(x)] =
          set ? 0 : 255;
    }
  }
  return image;
}

}  // namespace

GreyImage PictureOfScene(const std::vector<uint16_t>& screen) {
  return PictureOfScreenPart(screen, ST_LINE_WORDS, ST_SCENE_LEFT_WORD, ST_SCENE_TOP_LINE);
}

GreyImage PictureOfAmigaScene(const std::vector<uint16_t>& screen) {
  return PictureOfScreenPart(screen, AMIGA_LINE_WORDS, AMIGA_SCENE_LEFT_WORD,
                             AMIGA_SCENE_TOP_LINE);
}
