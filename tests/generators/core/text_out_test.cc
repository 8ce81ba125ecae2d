// The writers' number forms against the C library's printf, and text that crosses the block.
#include "text_out.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

// One int in the formats used below takes at most 11 characters, so the 64-byte buffer never cuts
// the text.
std::string Printf(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

TEST(TextOut, NumbersAsPrintfWritesThem) {
  const int values[] = {0,    1,     7,     9,      10,     99,     100,       118,    999,
                        1000, 65535, 65536, 123456, -1,     -5,     -10,       -99,    -2961,
                        -100, 4096,  0x5d3, 0x2e2,  INT_MAX, INT_MIN, INT_MIN + 1};
  for (int value : values) {
    EXPECT_EQ(CaptureText([&](TextOut& out) { PutDecimal(out, value); }), Printf("%d", value));
    // The width is a minimum that counts the minus sign: -5 gives "-5" here and "-05" at width 3,
    // while 118 stays "118".
    EXPECT_EQ(CaptureText([&](TextOut& out) { PutZeroPadded(out, value, 2); }),
              Printf("%02d", value));
    EXPECT_EQ(CaptureText([&](TextOut& out) { PutZeroPadded(out, value, 3); }),
              Printf("%03d", value));
    // Four digits are a minimum here too: 123456 must come out as "1e240".
    if (value >= 0) {
      EXPECT_EQ(CaptureText([&](TextOut& out) { PutHex4(out, static_cast<unsigned>(value)); }),
                Printf("%04x", value));
    }
  }
}

TEST(TextOut, TextLongerThanTheBlockArrivesWhole) {
  std::string expected;
  const std::string text = CaptureText([&](TextOut& out) {
    // Each pass adds 16 + 4 characters, 100000 in all, and 4999 is still four hex digits (1387).
    for (int i = 0; i < 5000; ++i) {
      PutLiteral(out, "or.w %d1,(%a0)+\n");
      expected += "or.w %d1,(%a0)+\n";
      PutHex4(out, static_cast<unsigned>(i));
      expected += Printf("%04x", i);
    }
    // A single piece three times the size of the block cannot fit however empty the block is.
    const std::string long_line(3 * sizeof out.block, 'x');
    PutText(out, long_line.c_str(), long_line.size());
    expected += long_line;
  });
  EXPECT_EQ(text, expected);
}

}  // namespace
