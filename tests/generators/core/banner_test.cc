#include "banner.h"

#include <gtest/gtest.h>

#include <string>

#include "bit_test.h"
#include "test_support.h"

namespace {

std::string StampOf(const char* keyword) {
  return CaptureOutput([&](std::FILE* out) {
    RevisionStamp stamp = ReadRevisionStamp(keyword);
    std::fprintf(out, "v%d.%02d", stamp.major, stamp.minor);
  });
}

TEST(RevisionStamp, ReadsTheKeywordTheWayTheBannerPrintsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"$Revision: 1.4 $", "v1.04"},       {"$Revision:", "v0.00"},
      {"$Revision: ", "v0.00"},            {"$Revision: $", "v0.00"},
      {"$Revision: 12 $", "v12.00"},       {"$Revision: 1.10 $", "v1.10"},
      {"$Revision: 1.123 $", "v1.123"},    {"$Revision: 1.5.2.1 $", "v1.05"},
      {"$Revision: 1. $", "v1.00"},        {"XXXXXXXXXXX7.3", "v7.03"},
  };
  for (const auto& [keyword, stamp] : cases) EXPECT_EQ(StampOf(keyword), stamp) << keyword;
}

TEST(WriteBanner, SevenLinesNamingTheProgram) {
  std::string text = CaptureOutput(
      [](std::FILE* out) { WriteBanner(out, "Brenwick", "$Revision: 1.4 $"); });
  const std::string rule = "//" + std::string(77, '=');
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], rule);
  EXPECT_EQ(lines[1], "// this file was automatically generated with:");
  EXPECT_EQ(lines[2], "//");
  EXPECT_EQ(lines[3], "// Brenwick v1.04 - Part of Korrin-Engine");
  EXPECT_EQ(lines[4].rfind("// ", 0), 0u);
  EXPECT_EQ(lines[5], rule);
  EXPECT_EQ(lines[6], "");
}

TEST(ChooseBitTest, SignBitsGetTheShortTest) {
  EXPECT_EQ(ChooseBitTest(-1), BitTest::kOutOfRange);
  EXPECT_EQ(ChooseBitTest(32), BitTest::kOutOfRange);
  EXPECT_EQ(ChooseBitTest(0), BitTest::kBtst);
  EXPECT_EQ(ChooseBitTest(7), BitTest::kTstByte);
  EXPECT_EQ(ChooseBitTest(15), BitTest::kTstWord);
  EXPECT_EQ(ChooseBitTest(31), BitTest::kTstLong);
  EXPECT_EQ(ChooseBitTest(30), BitTest::kBtst);
}

}  // namespace
