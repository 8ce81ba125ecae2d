// The banner: seven lines, the fourth naming the program and the revision read from its keyword;
// and read back, which file of which layout a banner's program writes.
#include "banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scaler_sources.h"
#include "test_support.h"

namespace {

std::vector<std::string> BannerLines(const char* program, const char* keyword) {
  return SplitLines(CaptureText([&](TextOut& out) { WriteBanner(out, program, keyword); }));
}

TEST(WriteBanner, SevenLinesNamingTheProgram) {
  const std::vector<std::string> lines = BannerLines("Brenwick", "$Revision: 1.4 $");
  const std::string rule = "//" + std::string(77, '=');
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], rule);
  EXPECT_EQ(lines[1], "// this file was automatically generated with:");
  EXPECT_EQ(lines[2], "//");
  EXPECT_EQ(lines[3], "// Brenwick v1.04 - Part of Korrin-Engine");
  EXPECT_EQ(lines[4].rfind("// ", 0), 0u);
  EXPECT_EQ(lines[5], rule);
  EXPECT_EQ(lines[6], "");
}

// The revision keyword as the banner reads it: the first 11 characters skipped whatever they
// are, then atoi of the rest and of what follows its first dot.
TEST(WriteBanner, ReadsTheRevisionFromTheKeyword) {
  const std::pair<const char*, const char*> cases[] = {
      {"$Revision: 1.4 $", "v1.04"},    {"$Revision:", "v0.00"},
      {"$Revision: ", "v0.00"},         {"$Revision: $", "v0.00"},
      {"$Revision: 12 $", "v12.00"},    {"$Revision: 1.10 $", "v1.10"},
      {"$Revision: 1.123 $", "v1.123"}, {"$Revision: 1.5.2.1 $", "v1.05"},
      {"$Revision: 1. $", "v1.00"},     {"XXXXXXXXXXX7.3", "v7.03"},
      {"$Revision: -3.-4 $", "v-3.-4"},
  };
  for (const auto& [keyword, stamp] : cases) {
    const std::vector<std::string> lines = BannerLines("Talvorn", keyword);
    ASSERT_EQ(lines.size(), 7u) << keyword;
    EXPECT_EQ(lines[3], std::string("// Talvorn ") + stamp + " - Part of Korrin-Engine")
        << keyword;
  }
}

// Each program's banner, as it writes it, names its own file and layout; any other name, or a
// text that does not open with the banner, names none.
TEST(ReadBanner, KnowsTheFileOfEachProgram) {
  struct Case {
    const char* program;
    bool known;
    ScalerKind kind;
    ScalerLayout layout;
  };
  const Case cases[] = {
      {"Brenwick", true, ScalerKind::kOpaque, ScalerLayout::kStandard},
      {"Brenwick-fast", true, ScalerKind::kOpaque, ScalerLayout::kFast},
      {"Talvorn", true, ScalerKind::kTransparent, ScalerLayout::kStandard},
      {"Talvorn-fast", true, ScalerKind::kTransparent, ScalerLayout::kFast},
      {"Brenwick-faster", false, ScalerKind::kOpaque, ScalerLayout::kStandard},
      {"Brenwic", false, ScalerKind::kOpaque, ScalerLayout::kStandard},
      {"brenwick", false, ScalerKind::kOpaque, ScalerLayout::kStandard},
  };
  for (const Case& c : cases) {
    const std::string text = CaptureText([&](TextOut& out) {
      WriteBanner(out, c.program, "$Revision: 1.4 $");
    });
    const BannerIdentity banner = ReadBanner(text.data(), text.size());
    ASSERT_NE(banner.program, nullptr) << c.program;
    EXPECT_EQ(std::string(banner.program, banner.program_length), c.program);
    EXPECT_EQ(banner.known, c.known) << c.program;
    if (!c.known) continue;
    EXPECT_EQ(banner.kind, c.kind) << c.program;
    EXPECT_EQ(banner.layout, c.layout) << c.program;
  }
  for (const std::string& text : {std::string(), std::string("asm(\"\n\");\n"),
                                 CaptureText([](TextOut& out) {
                                   WriteBanner(out, "Brenwick", "$Revision: 1.4 $");
                                 }).substr(1)}) {
    const BannerIdentity banner = ReadBanner(text.data(), text.size());
    EXPECT_EQ(banner.program, nullptr) << text;
    EXPECT_FALSE(banner.known) << text;
  }
}

}  // namespace
