// What both generators' files have in common, checked as one table over the two: the smallest
// routines verbatim, the words each routine writes, the frame of the file, the label numbers
// and the jump table's entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opaque_scalers.h"
#include "scaler_sources.h"
#include "scaler_tables.h"
#include "test_support.h"
#include "transparent_scalers.h"

namespace {

struct Generator {
  const char* name;
  const ScalerFileDescription* file;
  void (*generate_scalers)(TextOut&);
  void (*generate_single_scaler)(TextOut&, LabelCounter&, int);
  const char* height_two;      // the routine of height 2 with label number 0
  const char* height_four;     // the routine of height 4 with label numbers 1 and 2
  const char* run_label;       // the label every run has exactly once
  int runs;                    // label numbers in the whole file
  std::vector<int> routines;   // every routine height, ascending
  // Entries as the engine reads them: entry height and its four lines.
  std::vector<std::pair<int, const char*>> entries;
};

std::vector<int> Heights(std::initializer_list<std::pair<int, int>> bands, int last) {
  // Bands of (first height, step), each running to the next band or `last`.
  std::vector<int> heights;
  const std::vector<std::pair<int, int>> list(bands);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int end = i + 1 < list.size() ? list[i + 1].first : last + 1;
    for (int h = list[i].first; h < end; h += list[i].second) heights.push_back(h);
  }
  return heights;
}

const Generator kGenerators[] = {
    {"Brenwick",
     &kOpaqueFile,
     brenwick::GenerateScalers,
     brenwick::GenerateSingleScaler,
     "tst.l %d0\nbpl.s ___a0000\nor.w %d1,(%a0)+\nrts\n___a0000:\nand.w %d2,(%a0)+\nrts\n",
     "tst.l %d0\nbpl.s ___a0001\nor.w %d1,(%a0)+\nbra.s ___c0001\n___a0001:\n"
     "and.w %d2,(%a0)+\n___c0001:\nbtst #10,%d0\nbeq.s ___a0002\nor.w %d1,(%a0)+\nrts\n"
     "___a0002:\nand.w %d2,(%a0)+\nrts\n",
     "___a",
     1492,
     Heights({{2, 2}, {110, 4}, {130, 6}}, 166),
     {{2, "adda.w #94,%a0\njmp __scale002(%pc)\nnop;nop /* lsr = -2961 */\njmp __scale002(%pc)\n"},
      {4, "adda.w #92,%a0\njmp __scale004(%pc)\nnop;nop /* lsr = -966 */\njmp __scale004(%pc)\n"},
      {88, "adda.w #8,%a0\njmp __scale088(%pc)\nnop;nop /* lsr = -2 */\njmp __scale088(%pc)\n"},
      {90, "adda.w #6,%a0\njmp __scale090(%pc)\nnop;nop /* lsr = -2 */\njmp __scale090(%pc)\n"},
      {96, "adda.w #0,%a0\njmp __scale096(%pc)\nnop;nop /* lsr = 0 */\njmp __scale096(%pc)\n"},
      {98, "nop;nop\njmp __scale098(%pc)\nnop;nop /* lsr = 0 */\njmp __scale098(%pc)\n"},
      {104, "nop;nop\njmp __scale104(%pc)\nlsr.l #2,%d0;nop /* lsr = 2 */\njmp __scale104(%pc)\n"},
      {110, "nop;nop\njmp __scale110(%pc)\nlsr.l #4,%d0;nop /* lsr = 4 */\njmp __scale110(%pc)\n"},
      {112, "nop;nop\njmp __scale110(%pc)\nlsr.l #4,%d0;nop /* lsr = 4 */\njmp __scale110(%pc)\n"},
      {134, "nop;nop\njmp __scale130(%pc)\nlsr.l #8,%d0;nop /* lsr = 8 */\njmp __scale130(%pc)\n"},
      {140, "nop;nop\njmp __scale136(%pc)\nswap %d0;rol.l #7,%d0 /* lsr = 9 */\n"
            "jmp __scale136(%pc)\n"},
      {170, "nop;nop\njmp __scale166(%pc)\nswap %d0;rol.l #3,%d0 /* lsr = 13 */\n"
            "jmp __scale166(%pc)\n"}}},
    {"Talvorn",
     &kTransparentFile,
     talvorn::GenerateScalers,
     talvorn::GenerateSingleScaler,
     "tst.l %d3\nbmi.s ___drtr0000\nrts\n___drtr0000:\ntst.l %d0\nbpl.s ___atr0000\n"
     "or.w %d1,(%a0)+\nrts\n___atr0000:\nand.w %d2,(%a0)+\nrts\n",
     "tst.l %d3\nbmi.s ___drtr0001\nadda.w #2,%a0\nbra.s  ___ctr0001\n___drtr0001:\n"
     "tst.l %d0\nbpl.s ___atr0001\nor.w %d1,(%a0)+\nbra.s ___ctr0001\n___atr0001:\n"
     "and.w %d2,(%a0)+\n___ctr0001:\nbtst #10,%d3\nbne.s ___drtr0002\nrts\n___drtr0002:\n"
     "btst #10,%d0\nbeq.s ___atr0002\nor.w %d1,(%a0)+\nrts\n___atr0002:\nand.w %d2,(%a0)+\n"
     "rts\n",
     "___drtr",
     739,
     Heights({{2, 2}, {30, 4}}, 118),
     {{2, "adda.w #94,%a0\njmp __tr_scale002(%pc)\nnop;nop\njmp __tr_scale002(%pc)\n"},
      {30, "adda.w #66,%a0\njmp __tr_scale030(%pc)\nnop;nop\njmp __tr_scale030(%pc)\n"},
      {32, "adda.w #66,%a0\njmp __tr_scale030(%pc)\nnop;nop\njmp __tr_scale030(%pc)\n"},
      {96, "adda.w #2,%a0\njmp __tr_scale094(%pc)\nnop;nop\njmp __tr_scale094(%pc)\n"},
      {98, "nop;nop\njmp __tr_scale098(%pc)\nnop;nop\njmp __tr_scale098(%pc)\n"},
      {100, "nop;nop\njmp __tr_scale098(%pc)\nnop;nop\njmp __tr_scale098(%pc)\n"},
      {104, "nop;nop\njmp __tr_scale102(%pc)\nlsr.l #1,%d0;lsr.l #1,%d3\njmp __tr_scale102(%pc)\n"},
      {108, "nop;nop\njmp __tr_scale106(%pc)\nlsr.l #3,%d0;lsr.l #3,%d3\njmp __tr_scale106(%pc)\n"},
      {120, "nop;nop\njmp __tr_scale118(%pc)\nlsr.l #5,%d0;lsr.l #5,%d3\n"
            "jmp __tr_scale118(%pc)\n"}}},
};

class ScalerFile : public testing::TestWithParam<Generator> {};

std::string RoutineText(const Generator& g, int height, int first_label) {
  return CaptureText([&](TextOut& out) {
    LabelCounter labels{first_label};
    g.generate_single_scaler(out, labels, height);
  });
}

// The file after the banner, and the line of its table label.
struct WholeFile {
  std::vector<std::string> lines;
  std::size_t table = 0;
};

const WholeFile& WholeFileOf(const Generator& g) {
  static WholeFile files[2];
  WholeFile& file = files[g.file->kind == ScalerKind::kOpaque ? 0 : 1];
  if (file.lines.empty()) {
    file.lines = SplitLines(CaptureText(g.generate_scalers));
    const std::string label = std::string(g.file->table_label) + ":";
    while (file.table < file.lines.size() && file.lines[file.table] != label) ++file.table;
  }
  return file;
}

TEST_P(ScalerFile, SmallestRoutinesVerbatim) {
  const Generator& g = GetParam();
  EXPECT_EQ(RoutineText(g, 2, 0), g.height_two);
  EXPECT_EQ(RoutineText(g, 4, 1), g.height_four);
}

// The words one call writes when every row is drawn: one per covered row, R / 2 up to 64; one
// more for 66 to 94, whose last run takes a row beyond the pass; and 48, the cap, from 96.
TEST_P(ScalerFile, WordsEachRoutineWrites) {
  const Generator& g = GetParam();
  for (int height : g.routines) {
    const int words = height <= 64 ? height / 2 : height <= 94 ? height / 2 + 1 : 48;
    const std::string text = RoutineText(g, height, 0);
    int ors = 0, ands = 0;
    for (const std::string& line : SplitLines(text)) {
      ors += line == "or.w %d1,(%a0)+";
      ands += line == "and.w %d2,(%a0)+";
    }
    EXPECT_EQ(ors, words) << g.name << " height " << height;
    EXPECT_EQ(ands, words) << g.name << " height " << height;
  }
}

TEST_P(ScalerFile, FrameRoutinesAndLabels) {
  const Generator& g = GetParam();
  const WholeFile& f = WholeFileOf(g);
  ASSERT_GE(f.lines.size(), 4u);
  EXPECT_EQ(f.lines[0], std::string("#define ") + g.file->height_macro + " " +
                            std::to_string(g.file->height_macro_value) +
                            " // max. height usable without crashing");
  EXPECT_EQ(f.lines[1], "");
  EXPECT_EQ(f.lines[2], "asm(\".data");
  // Routine labels in ascending height, run labels numbered from 0 without a gap, in order.
  std::vector<int> routines;
  std::vector<int> labels;
  const std::string prefix = g.file->routine_prefix;
  const std::string run_label = g.run_label;
  for (std::size_t i = 3; i < f.table; ++i) {
    const std::string& line = f.lines[i];
    if (line.rfind(prefix, 0) == 0) routines.push_back(std::stoi(line.substr(prefix.size(), 3)));
    if (line.rfind(run_label, 0) == 0) {
      labels.push_back(std::stoi(line.substr(run_label.size(), 4), nullptr, 16));
    }
  }
  EXPECT_EQ(routines, g.routines);
  ASSERT_EQ(static_cast<int>(labels.size()), g.runs);
  for (std::size_t i = 0; i < labels.size(); ++i) ASSERT_EQ(labels[i], static_cast<int>(i));
  for (const std::string& line : f.lines) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  }
  // The table: four lines per entry, then the line that closes the asm statement.
  const std::size_t closing = f.table + 1 + 4 * static_cast<std::size_t>(EntryCount(*g.file));
  ASSERT_LT(closing, f.lines.size());
  EXPECT_EQ(f.lines[closing], "\");");
}

TEST_P(ScalerFile, EntriesAsTheEngineReadsThem) {
  const Generator& g = GetParam();
  const WholeFile& f = WholeFileOf(g);
  for (const auto& [height, text] : g.entries) {
    const std::size_t at = f.table + 1 + static_cast<std::size_t>(height - 2) / 2 * 4;
    ASSERT_LE(at + 4, f.lines.size());
    const auto first = f.lines.begin() + static_cast<std::ptrdiff_t>(at);
    EXPECT_EQ(JoinLines({first, first + 4}), text)
        << g.name << " entry " << height;
  }
}

INSTANTIATE_TEST_SUITE_P(BothGenerators, ScalerFile, testing::ValuesIn(kGenerators),
                         [](const testing::TestParamInfo<Generator>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
