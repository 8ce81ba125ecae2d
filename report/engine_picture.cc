#include "engine_picture.h"

#include <korrin/scaler_geometry.h>

#include "st_frame.h"
#include "test_scene.h"

GreyImage PictureOfScene(const std::vector<uint16_t>& screen) {
  const int left = ST_SCENE_LEFT_WORD * 16 - kPictureMargin;
  const int top = ST_SCENE_TOP_LINE - kPictureMargin;
  const int width = TEST_SCENE_PASSES * 16 + 2 * kPictureMargin;
  const int lines = KORRIN_PASS_WORDS + 2 * kPictureMargin;
  GreyImage image;
  image.width = width * kPictureScale;
  image.height = lines * kPictureScale;
  image.pixels.resize(PixelIndex(image, 0, image.height));
  for (int y = 0; y < image.height; ++y) {
    const int line = top + y / kPictureScale;
    for (int x = 0; x < image.width; ++x) {
      const int pixel = left + x / kPictureScale;
      const uint16_t word = screen[static_cast<std::size_t>(line * ST_LINE_WORDS + pixel / 16)];
      const bool set = ((word >> (15 - pixel % 16)) & 1) != 0;
      image.pixels[PixelIndex(image, x, y)] = set ? 0 : 255;
    }
  }
  return image;
}
