// The reference engine built for the Atari ST and the Amiga 500 and run on the emulated machines:
// each screen against the test scene as the geometry tables draw it, and the pictures kept in
// docs/ against these runs.
#include <gtest/gtest.h>
#include <korrin/scaler_geometry.h>

#include <string>
#include <vector>

#include "amiga_engine_run.h"
#include "amiga_frame.h"
#include "engine_picture.h"
#include "geometry_drawing.h"
#include "png_image.h"
#include "st_engine_run.h"
#include "st_frame.h"
#include "test_scene.h"

namespace {

struct EngineRunResult {
  StEngineScreen screen;
  std::string error;
  bool ok = false;
};

const EngineRunResult& EngineRun() {
  static const EngineRunResult run = [] {
    EngineRunResult r;
    r.ok = RunEngineOnSt(KORRIN_ST_ENGINE_BUILD, &r.screen, &r.error);
    return r;
  }();
  return run;
}

// Where a machine's screen shows the scene: a one-bitplane screen of `line_words` words a line
// and `lines` lines, the passes from word `left_word` of line `top_line`.
struct ScreenLayout {
  const char* machine;
  int line_words;
  int lines;
  int left_word;
  int top_line;
};

constexpr ScreenLayout kStScreen = {"the ST", ST_LINE_WORDS, ST_SCREEN_LINES, ST_SCENE_LEFT_WORD,
                                    ST_SCENE_TOP_LINE};
constexpr ScreenLayout kAmigaScreen = {"the Amiga", AMIGA_LINE_WORDS, AMIGA_SCREEN_LINES,
                                       AMIGA_SCENE_LEFT_WORD, AMIGA_SCENE_TOP_LINE};

// The scene's passes as the tables draw them (a word free after each, for the entries that
// write one after their pass), each shown as a column of words one line under the other from the
// scene's corner; every other word of the screen 0, as .bss starts.
std::vector<uint16_t> ExpectedScreen(const ScreenLayout& layout) {
  const int stride = KORRIN_CALL_MAX_WORDS;
  const std::vector<uint16_t> passes = TestSceneByGeometry(TEST_SCENE_PASSES, stride);
  std::vector<uint16_t> screen(static_cast<std::size_t>(layout.line_words * layout.lines), 0);
  for (int p = 0; p < TEST_SCENE_PASSES; ++p) {
    for (int row = 0; row < KORRIN_PASS_WORDS; ++row) {
      screen[static_cast<std::size_t>((layout.top_line + row) * layout.line_words +
                                      layout.left_word + p)] =
          passes[static_cast<std::size_t>(p * stride + row)];
    }
  }
  return screen;
}

void CheckScreen(const ScreenLayout& layout, const std::vector<uint16_t>& words) {
  const std::vector<uint16_t> expected = ExpectedScreen(layout);
  ASSERT_EQ(words.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (words[i] == expected[i]) continue;
    if (++wrong > 8) continue;
    const int line = static_cast<int>(i) / layout.line_words;
    const int word = static_cast<int>(i) % layout.line_words;
    ADD_FAILURE() << "line " << line << ", word " << word << " (pass "
                  << word - layout.left_word << ", row " << line - layout.top_line << "): "
                  << layout.machine << " shows " << std::hex << words[i]
                  << ", the tables say " << expected[i];
  }
  EXPECT_EQ(wrong, 0) << "words that differ";
}

void CheckPicture(const GreyImage& fresh, const char* name) {
  GreyImage kept;
  std::string error;
  ASSERT_TRUE(ReadPng(std::string(KORRIN_DOCS_DIR) + "/" + name, &kept, &error)) << error;
  EXPECT_TRUE(kept.width == fresh.width && kept.height == fresh.height &&
              kept.pixels == fresh.pixels)
      << "docs/" << name << " is out of date: rebuild it with cmake --workflow --preset report";
}

TEST(StEngine, ShowsTheTestSceneAsTheGeometryTablesDrawIt) {
  const EngineRunResult& run = EngineRun();
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.screen.shown_address, run.screen.address) << "the video shows another screen";
  EXPECT_EQ(run.screen.resolution, 2) << "not in high resolution";
  CheckScreen(kStScreen, run.screen.words);
}

TEST(StEnginePicture, InDocsIsWhatAFreshRunShows) {
  const EngineRunResult& run = EngineRun();
  ASSERT_TRUE(run.ok) << run.error;
  CheckPicture(PictureOfScene(run.screen.words), "reference-engine-st.png");
}

struct AmigaRunResult {
  AmigaEngineScreen screen;
  std::string error;
  bool ok = false;
};

const AmigaRunResult& AmigaRun() {
  static const AmigaRunResult run = [] {
    AmigaRunResult r;
    r.ok = RunEngineOnAmiga(KORRIN_ST_ENGINE_BUILD, &r.screen, &r.error);
    return r;
  }();
  return run;
}

TEST(AmigaEngine, ShowsTheTestSceneAsTheGeometryTablesDrawIt) {
  const AmigaRunResult& run = AmigaRun();
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.screen.address, run.screen.linked_address) << "it sent another screen";
  EXPECT_EQ(run.screen.shown_address, run.screen.address) << "the copper shows another screen";
  CheckScreen(kAmigaScreen, run.screen.words);
}

TEST(AmigaEnginePicture, InDocsIsWhatAFreshRunShows) {
  const AmigaRunResult& run = AmigaRun();
  ASSERT_TRUE(run.ok) << run.error;
  CheckPicture(PictureOfAmigaScene(run.screen.words), "reference-engine-amiga.png");
}

}  // namespace
