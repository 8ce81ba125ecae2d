// The reference engine built for the Atari ST and the Amiga 500 and run on the emulated machines
// as korrin-run runs them: each screen against the test scene as the geometry tables draw it,
// and the pictures kept in docs/ against these runs. And the first engines, ST and Amiga, as the
// README check builds them: the frames they draw. The frames the pages' korrin-run commands wrote
// (tests/readme) are these runs' frames, byte for byte.
#include <gtest/gtest.h>
#include <korrin/scaler_geometry.h>

#include <cstdio>
#include <string>
#include <vector>

#include "amiga_frame.h"
#include "engine_page.h"
#include "engine_picture.h"
#include "engine_runs.h"
#include "frame_files.h"
#include "geometry.h"
#include "geometry_drawing.h"
#include "png_image.h"
#include "run_files.h"
#include "st_frame.h"
#include "test_scene.h"
#include "test_support.h"

namespace {

struct StEngineRun {
  StRunResult result;
  std::string error;
  bool ok = false;
};

StEngineRun RunOnSt(const char* build) {
  StEngineRun run;
  run.ok = RunReferenceEngineOnSt(build, &run.result, &run.error);
  return run;
}

// Each engine runs once in the process, for every test that looks at its screen.
const StEngineRun& EngineRun() {
  static const StEngineRun run = RunOnSt(KORRIN_REFERENCE_ENGINE_BUILD);
  return run;
}

// The engine built with LAYOUT fast.
const StEngineRun& FastEngineRun() {
  static const StEngineRun run = RunOnSt(KORRIN_REFERENCE_ENGINE_BUILD_FAST);
  return run;
}

// A frame the pages' korrin-run command wrote: `<stem>.raw`'s words, and its `<stem>.png` as the
// run's PNG of them.
std::vector<uint16_t> WrittenFrame(const std::string& stem, int line_words, int lines) {
  std::string raw;
  std::string png;
  std::string error;
  EXPECT_TRUE(ReadWholeFile(stem + ".raw", &raw, &error)) << error;
  EXPECT_TRUE(ReadWholeFile(stem + ".png", &png, &error)) << error;
  Frame frame;
  frame.line_words = line_words;
  frame.lines = lines;
  for (std::size_t at = 0; at + 1 < raw.size(); at += 2) {
    frame.words.push_back(static_cast<uint16_t>(static_cast<uint8_t>(raw[at]) << 8 |
                                                static_cast<uint8_t>(raw[at + 1])));
  }
  EXPECT_EQ(frame.words.size(), static_cast<std::size_t>(line_words * lines)) << stem << ".raw";
  EXPECT_TRUE(png == PngFrame(frame)) << stem << ".png is not the PNG of " << stem << ".raw";
  return frame.words;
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
  const StEngineRun& standard = EngineRun();
  const StEngineRun& fast = FastEngineRun();
  ASSERT_TRUE(standard.ok) << standard.error;
  ASSERT_TRUE(fast.ok) << fast.error;
  EXPECT_TRUE(fast.result.frame.words == standard.result.frame.words);
  CheckScreen(kStScreen, fast.result.frame.words);
  EXPECT_EQ(fast.result.resolution, 2);
  EXPECT_GT(standard.result.cycles, 0);
  EXPECT_GT(fast.result.cycles, 0);
  EXPECT_LT(fast.result.cycles, standard.result.cycles);
  const std::string fresh = CaptureOutput([&](std::FILE* out) {
    WriteEnginePage(out, standard.result.cycles, fast.result.cycles);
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
  const StEngineRun& run = EngineRun();
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.result.video_base, run.result.record.frame) << "the video shows another screen";
  EXPECT_EQ(run.result.resolution, 2) << "not in high resolution";
  CheckScreen(kStScreen, run.result.frame.words);
  EXPECT_EQ(WrittenFrame(KORRIN_REFERENCE_ENGINE_BUILD "/st-frame", ST_LINE_WORDS,
                         ST_SCREEN_LINES),
            run.result.frame.words);
}

TEST(StEnginePicture, InDocsIsWhatAFreshRunShows) {
  const StEngineRun& run = EngineRun();
  ASSERT_TRUE(run.ok) << run.error;
  CheckPicture(PictureOfScene(run.result.frame.words), "reference-engine-st.png");
}

// The packed build's screens as the README's commands wrote them: the standard build's, word for
// word, on both machines.
TEST(PackedEngine, ShowsTheStandardBuildsScreens) {
  EXPECT_EQ(WrittenFrame(KORRIN_REFERENCE_ENGINE_BUILD_PACKED "/st-frame", ST_LINE_WORDS,
                         ST_SCREEN_LINES),
            WrittenFrame(KORRIN_REFERENCE_ENGINE_BUILD "/st-frame", ST_LINE_WORDS, ST_SCREEN_LINES));
  EXPECT_EQ(WrittenFrame(KORRIN_REFERENCE_ENGINE_BUILD_PACKED "/amiga-frame", AMIGA_LINE_WORDS,
                         AMIGA_SCREEN_LINES),
            WrittenFrame(KORRIN_REFERENCE_ENGINE_BUILD "/amiga-frame", AMIGA_LINE_WORDS,
                         AMIGA_SCREEN_LINES));
}

// The Amiga's screen as the reference engine's README command wrote it.
TEST(AmigaEngine, ShowsTheTestSceneAsTheGeometryTablesDrawIt) {
  const std::vector<uint16_t> words = WrittenFrame(KORRIN_REFERENCE_ENGINE_BUILD "/amiga-frame",
                                                   AMIGA_LINE_WORDS, AMIGA_SCREEN_LINES);
  CheckScreen(kAmigaScreen, words);
  CheckPicture(PictureOfAmigaScene(words), "reference-engine-amiga.png");
}

// The first engines draw the opaque and the transparent entry of 64 through the first stub, the
// column 0xaaaaaaaa (every even source row set) with the OR word 0x8000 and the AND word 0x7fff
// into a cleared pass, the transparent one under the mask 0xffff0000 (source rows 0 to 15), each
// pass shown from `top_line` down in word columns `left_word` and `left_word` + 3 of their
// screens; every other word 0.
std::vector<uint16_t> FirstEngineScreen(int line_words, int lines, int top_line, int left_word) {
  const uint32_t column = 0xaaaaaaaau;
  const uint32_t mask = 0xffff0000u;
  std::vector<uint16_t> expected(static_cast<std::size_t>(line_words * lines), 0);
  struct Shown {
    ScalerKind kind;
    int left_word;
  };
  for (const Shown shown : {Shown{ScalerKind::kOpaque, left_word},
                            Shown{ScalerKind::kTransparent, left_word + 3}}) {
    const EntryGeometry entry = GeometryOfEntry(shown.kind, 64);
    for (int i = 0; i < entry.stubs[0].words; ++i) {
      const int row = entry.source_rows[static_cast<std::size_t>(i)];
      const bool drawn = shown.kind == ScalerKind::kOpaque || ((mask >> (31 - row)) & 1) != 0;
      const int word = entry.stubs[0].first_word + i;
      if (drawn && ((column >> (31 - row)) & 1) != 0 && word < KORRIN_PASS_WORDS) {
        expected[static_cast<std::size_t>((top_line + word) * line_words + shown.left_word)] =
            0x8000;
      }
    }
  }
  return expected;
}

void CheckFirstEngine(const char* machine, const std::vector<uint16_t>& words,
                      const std::vector<uint16_t>& expected, int line_words) {
  ASSERT_EQ(words.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (words[i] == expected[i]) continue;
    if (++wrong <= 8) {
      const auto per_line = static_cast<std::size_t>(line_words);
      ADD_FAILURE() << "line " << i / per_line << ", word " << i % per_line << ": " << machine
                    << " shows " << std::hex << words[i] << ", the engine should draw "
                    << expected[i];
    }
  }
  EXPECT_EQ(wrong, 0) << "words that differ";
}

// On the ST, 40 words a line, 400 lines, the passes from line 176 in word columns 18 and 21: run
// again here for the video's base and resolution, and the page's run wrote the same frame.
TEST(FirstEngine, ShowsItsTwoColumnsOnTheSt) {
  StRun run;
  run.program = KORRIN_FIRST_ENGINE_BUILD "/ENGINE.PRG";
  run.hatari = KORRIN_HATARI;
  StRunResult result;
  std::string error;
  ASSERT_TRUE(RunOnSt(run, &result, &error)) << error;
  EXPECT_EQ(result.video_base, result.record.frame) << "the video shows another screen";
  EXPECT_EQ(result.resolution, 2) << "not in high resolution";
  CheckFirstEngine("the ST", result.frame.words, FirstEngineScreen(40, 400, 176, 18), 40);
  EXPECT_EQ(WrittenFrame(KORRIN_FIRST_ENGINE_BUILD "/../frame", 40, 400), result.frame.words);
}

// On the Amiga, 20 words a line, 256 lines, the passes from line 104 in word columns 8 and 11,
// as the page's run wrote them.
TEST(FirstEngine, ShowsItsTwoColumnsOnTheAmiga) {
  CheckFirstEngine("the Amiga", WrittenFrame(KORRIN_FIRST_ENGINE_AMIGA_FOLDER "/frame", 20, 256),
                   FirstEngineScreen(20, 256, 104, 8), 20);
}

}  // namespace
