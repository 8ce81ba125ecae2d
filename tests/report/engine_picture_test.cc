// The reference engine built for the Atari ST and run on the emulated ST: its screen against the
// test scene as the geometry tables draw it, and the picture kept in docs/ against this run. And
// the README's first engine, as the README check builds it, on the ST: the frame it draws.
#include <gtest/gtest.h>
#include <korrin/scaler_geometry.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_picture.h"
#include "geometry.h"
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

// The engine built with LAYOUT fast.
const EngineRunResult& FastEngineRun() {
  static const EngineRunResult run = [] {
    EngineRunResult r;
    r.ok = RunEngineOnSt(KORRIN_ST_ENGINE_BUILD_FAST, &r.screen, &r.error);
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

// The fast layout's engine shows the same screen, word for word, and draws the frame in fewer
// cycles (both figures are in the README).
TEST(StEngine, WithTheFastLayoutShowsTheSameScreenSooner) {
  const EngineRunResult& standard = EngineRun();
  const EngineRunResult& fast = FastEngineRun();
  ASSERT_TRUE(standard.ok) << standard.error;
  ASSERT_TRUE(fast.ok) << fast.error;
  EXPECT_TRUE(fast.screen.words == standard.screen.words);
  EXPECT_TRUE(fast.screen.words == ExpectedScreen());
  EXPECT_EQ(fast.screen.resolution, 2);
  EXPECT_GT(standard.screen.draw_cycles, 0);
  EXPECT_GT(fast.screen.draw_cycles, 0);
  EXPECT_LT(fast.screen.draw_cycles, standard.screen.draw_cycles);
  std::printf("the test scene's drawing on the ST: %ld cycles standard, %ld fast\n",
              standard.screen.draw_cycles, fast.screen.draw_cycles);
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

// The README's first engine, as the README check built it: the opaque and the transparent entry
// of 64 through the first stub, the column 0xaaaaaaaa (every even source row set) drawn with the
// OR word 0x8000 and the AND word 0x7fff into a cleared pass, the transparent one under the mask
// 0xffff0000 (source rows 0 to 15), each pass shown from line 176 down in word column 18 and 21
// of a 40-word line; every other word 0.
TEST(FirstEngine, ShowsItsTwoColumnsOnTheSt) {
  StEngineScreen screen;
  std::string error;
  ASSERT_TRUE(RunProgramOnSt({KORRIN_FIRST_ENGINE_BUILD "/engine.elf",
                              KORRIN_FIRST_ENGINE_BUILD "/ENGINE.PRG", "screen", ""},
                             &screen, &error))
      << error;
  EXPECT_EQ(screen.shown_address, screen.address) << "the video shows another screen";
  EXPECT_EQ(screen.resolution, 2) << "not in high resolution";
  const uint32_t column = 0xaaaaaaaau;
  const uint32_t mask = 0xffff0000u;
  std::vector<uint16_t> expected(40 * 400, 0);
  struct Shown {
    ScalerKind kind;
    int left_word;
  };
  for (const Shown shown : {Shown{ScalerKind::kOpaque, 18}, Shown{ScalerKind::kTransparent, 21}}) {
    const EntryGeometry entry = GeometryOfEntry(shown.kind, 64);
    for (int i = 0; i < entry.stubs[0].words; ++i) {
      const int row = entry.source_rows[static_cast<std::size_t>(i)];
      const bool drawn = shown.kind == ScalerKind::kOpaque || ((mask >> (31 - row)) & 1) != 0;
      const int word = entry.stubs[0].first_word + i;
      if (drawn && ((column >> (31 - row)) & 1) != 0 && word < KORRIN_PASS_WORDS) {
        expected[static_cast<std::size_t>((176 + word) * 40 + shown.left_word)] = 0x8000;
      }
    }
  }
  ASSERT_EQ(screen.words.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (screen.words[i] == expected[i]) continue;
    if (++wrong <= 8) {
      ADD_FAILURE() << "line " << i / 40 << ", word " << i % 40 << ": the ST shows " << std::hex
                    << screen.words[i] << ", the engine should draw " << expected[i];
    }
  }
  EXPECT_EQ(wrong, 0) << "words that differ";
}

}  // namespace
