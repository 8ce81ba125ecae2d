// The banner: seven lines, the fourth naming the program and the revision read from its keyword.
#include "banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
