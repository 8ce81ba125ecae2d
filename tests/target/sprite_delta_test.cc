// The C part of the transparent file, compiled by the host compiler: sprite_delta holds one
// unsigned short per even height from 2 to 120, 63 * 256 / height.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "target_files.h"

namespace {

// Appended to the C part: prints the element type's verdict, the element count and the values.
const char kPrinter[] = R"(
#include <stdio.h>
int main(void) {
  unsigned long count = sizeof sprite_delta / sizeof sprite_delta[0];
  unsigned long i;
  printf("%d %lu\n", _Generic(sprite_delta[0], unsigned short: 1, default: 0), count);
  for (i = 0; i < count; ++i) printf("%u\n", (unsigned)sprite_delta[i]);
  return 0;
}
)";

// Appends a small main to the C part, so that sizeof and _Generic see the array itself in the same
// translation unit, then compiles and runs it and reads the printed type verdict, count and
// values. -Werror turns a warning in the generated C into a failure, and INTERNAL_REFERENCED is
// defined as empty.
TEST(SpriteDelta, CompilesWithTheHostCompilerAndHoldsTheSteps) {
  const LoadedScalerFile& loaded = LoadTargetFile(ScalerKind::kTransparent);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  std::string error;
  const std::string dir = MakeScratchDirectory(&error);
  ASSERT_NE(dir, "") << error;
  const std::string source = dir + "/sprite_delta.c";
  const std::string program = dir + "/sprite_delta";
  ASSERT_TRUE(WriteWholeFile(source, loaded.parts.after_asm + kPrinter, &error)) << error;

  const std::vector<std::string> compile = {KORRIN_HOST_CC, "-std=c11", "-Wall", "-Wextra",
                                            "-Werror", "-DINTERNAL_REFERENCED=", "-o", program,
                                            source};
  const ProgramRun compiled = RunProgram(compile, dir);
  ProgramRun ran;
  if (RanCleanly(compiled)) ran = RunProgram({program}, dir);
  // Removed before the checks on both runs, because a failing ASSERT returns from the test at
  // once. If compilation failed, ran is still default-made, but the assertion on compiled comes
  // first.
  RemoveScratchDirectory(dir);
  ASSERT_TRUE(RanCleanly(compiled)) << loaded.path << ": " << DescribeRun(compile, compiled);
  ASSERT_TRUE(RanCleanly(ran)) << DescribeRun({program}, ran);

  std::istringstream out(ran.out);
  int is_unsigned_short = 0;
  unsigned long count = 0;
  out >> is_unsigned_short >> count;
  EXPECT_EQ(is_unsigned_short, 1) << loaded.path << ": sprite_delta is not unsigned short";
  ASSERT_EQ(count, 60u) << loaded.path;
  for (int k = 0; k < 60; ++k) {
    // Starting from 0 makes a missing value fail, since the smallest expected one is 134.
    unsigned value = 0;
    out >> value;
    // Unsigned division drops the fraction: height 2 gives 16128 / 2 = 8064, height 10 gives 1612
    // and height 120 gives 134.
    EXPECT_EQ(value, 63u * 256u / (2u * k + 2u)) << loaded.path << ": element " << k
                                                 << " (height " << 2 * k + 2 << ")";
  }
}

}  // namespace
