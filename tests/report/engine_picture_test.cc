// The reference engine built for the Atari ST and run on the emulated ST: its screen against the
// test scene as the geometry tables draw it, and the picture kept in docs/ against this run.
#include <gtest/gtest.h>
#include <korrin/scaler_geometry.h>

#include <string>
#include <vector>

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

// The scene's passes as the tables draw them (a word free after each, for the entries that
// write one after their pass), each shown as a column of words one line under the other from the
// scene's corner; every other word of the screen 0, as .bss starts.
std::vector<uint16_t> ExpectedScreen() {
  const int stride = KORRIN_CALL_MAX_WORDS;
  const std::vector<uint16_t> passes = TestSceneByGeometry(TEST_SCENE_PASSES, stride);
  std::vector<uint16_t> screen(ST_SCREEN_WORDS, 0);
  for (int p = 0; p < TEST_SCENE_PASSES; ++p) {
    for (int row = 0; row < KORRIN_PASS_WORDS; ++row) {
      screen[static_cast<std::size_t>((ST_SCENE_TOP_LINE + row) * ST_LINE_WORDS +
                                      ST_SCENE_LEFT_WORD + p)] =
          passes[static_cast<std::size_t>(p * stride + row)];
    }
  }
  return screen;
}

TEST(StEngine, ShowsTheTestSceneAsTheGeometryTablesDrawIt) {
  const EngineRunResult& run = EngineRun();
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.screen.shown_address, run.screen.address) << "the video shows another screen";
  EXPECT_EQ(run.screen.resolution, 2) << "not in high resolution";
  const std::vector<uint16_t> expected = ExpectedScreen();
  ASSERT_EQ(run.screen.words.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (run.screen.words[i] == expected[i]) continue;
    if (++wrong > 8) continue;
    const int line = static_cast<int>(i) / ST_LINE_WORDS;
    const int word = static_cast<int>(i) % ST_LINE_WORDS;
    ADD_FAILURE() << "line " << line << ", word " << word << " (pass "
                  << word - ST_SCENE_LEFT_WORD << ", row " << line - ST_SCENE_TOP_LINE
                  << "): the ST shows " << std::hex << run.screen.words[i] << ", the tables say "
                  << expected[i];
  }
  EXPECT_EQ(wrong, 0) << "words that differ";
}

TEST(StEnginePicture, InDocsIsWhatAFreshRunShows) {
  const EngineRunResult& run = EngineRun();
  ASSERT_TRUE(run.ok) << run.error;
  const GreyImage fresh = PictureOfScene(run.screen.words);
  GreyImage kept;
  std::string error;
  ASSERT_TRUE(ReadPng(std::string(KORRIN_DOCS_DIR) + "/reference-engine-st.png", &kept, &error))
      << error;
  EXPECT_TRUE(kept.width == fresh.width && kept.height == fresh.height &&
              kept.pixels == fresh.pixels)
      << "docs/reference-engine-st.png is out of date: rebuild it with cmake --workflow --preset "
         "report";
}

}  // namespace
