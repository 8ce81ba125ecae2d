// The reference engine built for the Atari ST and the Amiga 500 and run on the emulated machines:
// each screen against the test scene as the geometry tables draw it, and the pictures kept in
// docs/ against these runs. And the README's first engine, as the README check builds it, on the
// ST: the frame it draws.
#include <gtest/gtest.h>
#include <korrin/scaler_geometry.h>

#include <cstdio>
#include <string>
#include <vector>

#include "amiga_engine_run.h"
#include "amiga_frame.h"
#include "engine_page.h"
#include "engine_picture.h"
#include "geometry.h"
#include "geometry_drawing.h"
#include "png_image.h"
#include "run_tool.h"
#include "st_engine_run.h"
#include "st_frame.h"
#include "test_scene.h"
#include "test_support.h"

namespace {

struct EngineRunResult {
  StEngineScreen screen;
  std::string error;
  bool ok = false;
};

EngineRunResult RunOnSt(const char* build) {
  EngineRunResult r;
  r.ok = RunEngineOnSt(build, &r.screen, &r.error);
  return r;
}

// Each engine runs once in the process, for every test that looks at its screen.
const EngineRunResult& EngineRun() {
  static const EngineRunResult run = RunOnSt(KORRIN_REFERENCE_ENGINE_BUILD);
  return run;
}

// The engine built with LAYOUT fast.
const EngineRunResult& FastEngineRun() {
  static const EngineRunResult run = RunOnSt(KORRIN_REFERENCE_ENGINE_BUILD_FAST);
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
// write one after their pass), each shown as a column of words one line under the other from its
// band's corner, the bands TEST_SCENE_BAND_LINES apart; every other word of the screen 0, as
// .bss starts.
std::vector<uint16_t> ExpectedScreen(const ScreenLayout& layout) {
  const int stride = KORRIN_CALL_MAX_WORDS;
  const std::vector<uint16_t> passes = TestSceneByGeometry(stride);
  std::vector<uint16_t> screen(static_cast<std::size_t>(layout.line_words * layout.lines), 0);
  for (int p = 0; p < TEST_SCENE_PASSES; ++p) {
    const int top = layout.top_line + p / TEST_SCENE_BAND_PASSES * TEST_SCENE_BAND_LINES;
    for (int row = 0; row < KORRIN_PASS_WORDS; ++row) {
      screen[static_cast<std::size_t>((top + row) * layout.line_words + layout.left_word +
                                      p % TEST_SCENE_BAND_PASSES)] =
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
    const int below_top = line - layout.top_line;
    ADD_FAILURE() << "line " << line << ", word " << word << " (band "
                  << below_top / TEST_SCENE_BAND_LINES << ", pass " << word - layout.left_word
                  << ", row " << below_top % TEST_SCENE_BAND_LINES << "): "
                  << layout.machine << " shows " << std::hex << words[i]
                  << ", the tables say " << expected[i];
  }
  EXPECT_EQ(wrong, 0) << "words that differ";
}

// The fast layout's engine shows the same screen, word for word, and draws the frame in fewer
// cycles; docs/reference-engine.md gives both counts.
TEST(StEngine, WithTheFastLayoutShowsTheSameScreenSooner) {
  const EngineRunResult& standard = EngineRun();
  const EngineRunResult& fast = FastEngineRun();
  ASSERT_TRUE(standard.ok) << standard.error;
  ASSERT_TRUE(fast.ok) << fast.error;
  EXPECT_TRUE(fast.screen.words == standard.screen.words);
  CheckScreen(kStScreen, fast.screen.words);
  EXPECT_EQ(fast.screen.resolution, 2);
  EXPECT_GT(standard.screen.draw_cycles, 0);
  EXPECT_GT(fast.screen.draw_cycles, 0);
  EXPECT_LT(fast.screen.draw_cycles, standard.screen.draw_cycles);
  const std::string fresh = CaptureOutput([&](std::FILE* out) {
    WriteEnginePage(out, standard.screen.draw_cycles, fast.screen.draw_cycles);
  });
  std::string kept;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(std::string(KORRIN_DOCS_DIR) + "/reference-engine.md", &kept, &error))
      << error;
  EXPECT_TRUE(kept == fresh)
      << "docs/reference-engine.md is out of date: rebuild it with cmake --workflow --preset report";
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
    r.ok = RunEngineOnAmiga(KORRIN_REFERENCE_ENGINE_BUILD, &r.screen, &r.error);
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
