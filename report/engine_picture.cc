#include "engine_picture.h"

#include <korrin/scaler_geometry.h>

#include <string>

#include "amiga_frame.h"
#include "st_frame.h"
#include "test_scene.h"

namespace {

// The labels' pixels: grey, apart from the screen's black and white.
constexpr uint8_t kLabelGrey = 120;

// Glyphs of 3 by 5 pixels, a string per row, '#' for a set pixel.
struct Glyph {
  char character;
  const char* rows[5];
};

const Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}},
};

// `text` from the picture's pixel (x, y) on, in screen pixels, a glyph every 4.
void DrawLabel(GreyImage& image, int x, int y, const std::string& text) {
  for (const char character : text) {
    for (const Glyph& glyph : kGlyphs) {
      if (glyph.character != character) continue;
      for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
          if (glyph.rows[row][column] != '#') continue;
          for (int dy = 0; dy < kPictureScale; ++dy) {
            for (int dx = 0; dx < kPictureScale; ++dx) {
              const int px = (x + column) * kPictureScale + dx;
              const int py = (y + row) * kPictureScale + dy;
              image.pixels[PixelIndex(image, px, py)] = kLabelGrey;
            }
          }
        }
      }
    }
    x += 4;
  }
}

// The scene's part of a one-bitplane screen of `line_words` words a line, whose bands' passes
// start at word `left_word` of line `top_line` and TEST_SCENE_BAND_LINES lines further for the
// second band, with the placements' labels.
GreyImage PictureOfScreenPart(const std::vector<uint16_t>& screen, int line_words,
                              int left_word, int top_line) {
  const int left = left_word * 16 - kPictureMargin;
  const int top = top_line - kPictureMargin;
  const int width = TEST_SCENE_BAND_PASSES * 16 + 2 * kPictureMargin;
  const int lines = (TEST_SCENE_BANDS - 1) * TEST_SCENE_BAND_LINES + KORRIN_PASS_WORDS +
                    2 * kPictureMargin;
  GreyImage image;
  image.width = width * kPictureScale;
  image.height = lines * kPictureScale;
  image.pixels.resize(PixelIndex(image, 0, image.height));
  for (int y = 0; y < image.height; ++y) {
    const int line = top + y / kPictureScale;
    for (int x = 0; x < image.width; ++x) {
      const int pixel = left + x / kPictureScale;
      const uint16_t word = screen[static_cast<std::size_t>(line * line_words + pixel / 16)];
      const bool set = ((word >> (15 - pixel % 16)) & 1) != 0;
      image.pixels[PixelIndex(image, x, y)] = set ? 0 : 255;
    }
  }
  // Each placement's label above its band, from its first pixel column on: the opaque ones in
  // the margin, the transparent ones between the bands.
  for (const ScenePlacement& placement : kTestScene) {
    const std::string label =
        std::to_string(placement.height) + "/" + std::to_string(placement.stub);
    const int y = kPictureMargin + placement.transparent * TEST_SCENE_BAND_LINES - 11;
    DrawLabel(image, kPictureMargin + placement.x, y, label);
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
