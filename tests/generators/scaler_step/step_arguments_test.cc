// The build step's command line: the time limit as korrin_generate_scalers writes it and nothing
// else, the options that are misused, and the paths that name one file twice or the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "step_arguments.h"
#include "step_limits.h"
#include "step_test_support.h"

namespace {

// Each row pairs a text with whether ParseSeconds takes it and the number it then gives. Digits
// alone are not enough: 05 is refused for its leading zero, and 99999999999, too large for a
// 32-bit int, must be refused rather than wrapped into the range.
TEST(StepTimeLimit, TakesWholeSecondsWithinTheBoundsAsTheFunctionWritesThem) {
  const struct {
    const char* text;
    bool taken;
    int seconds;
  } cases[] = {
      {"1", true, 1},   {"5", true, 5},      {"60", true, 60},          {"86400", true, 86400},
      {"0", false, 0},  {"86401", false, 0}, {"99999999999", false, 0}, {"", false, 0},
      {" 5", false, 0}, {"5 ", false, 0},    {"+5", false, 0},          {"-5", false, 0},
      {"05", false, 0}, {"5s", false, 0},    {"1.5", false, 0},         {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a call that returns true without setting the number fails below. For a
    // refused text only the return value is checked, and the 0 in its row is filler.
    int seconds = -1;
    EXPECT_EQ(ParseSeconds(c.text, seconds), c.taken) << "'" << c.text << "'";
    if (c.taken) {
      EXPECT_EQ(seconds, c.seconds) << "'" << c.text << "'";
    }
  }
  int seconds = -1;
  // Both ends of the range are taken and one past the upper end is not. The table above spells the
  // same bounds as 1 and 86400, so changing the constants means changing its rows too.
  EXPECT_TRUE(ParseSeconds(std::to_string(kFewestSeconds), seconds));
  EXPECT_TRUE(ParseSeconds(std::to_string(kMostSeconds), seconds));
  EXPECT_FALSE(ParseSeconds(std::to_string(kMostSeconds + 1), seconds));
}

// Puts the program's name in front, as in main's argument array, and returns the problem found, or
// an empty string when there is none. The words are taken by value, so the insertion leaves a
// caller's table row as it was.
std::string Parse(std::vector<const char*> words, StepArguments& arguments) {
  words.insert(words.begin(), "korrin-scaler-step");
  return ParseStepArguments(static_cast<int>(words.size()), words.data(), arguments);
}

TEST(StepArguments, TakesAWholeCallAndTheDefaultTimeLimit) {
  StepArguments arguments;
  ASSERT_EQ(
      Parse({"--kind", "transparent", "--program", "p", "--output", "o.c", "--asm", "o.s", "--c",
             "o.h", "--section", ".text", "--lock", "l", "--timeout-setting", "SETTING"},
            arguments),
      "");
  EXPECT_EQ(arguments.kind, "transparent");
  EXPECT_EQ(arguments.section, ".text");
  EXPECT_EQ(arguments.timeout_setting, "SETTING");
  EXPECT_EQ(arguments.seconds, kDefaultSeconds);
  // The order is fixed too: --output, then --asm, then --c.
  EXPECT_EQ(OutputPaths(arguments), (std::vector<std::string>{"o.c", "o.s", "o.h"}));
  // The same object is parsed into a second time. OutputPaths must then give o.c alone, so the o.s
  // and o.h of the first call may not survive into the second.
  ASSERT_EQ(
      Parse({"--kind", "opaque", "--program", "p", "--output", "o.c", "--timeout", "7"}, arguments),
      "");
  EXPECT_EQ(arguments.seconds, 7);
  EXPECT_EQ(OutputPaths(arguments), std::vector<std::string>{"o.c"});
}

// Each row is a call with one thing wrong, so the message expected does not depend on which check
// comes first. An empty value counts as a missing one, and a missing program and a missing output
// share one message.
TEST(StepArguments, NamesEachMisuse) {
  const struct {
    std::vector<const char*> words;
    const char* problem;
  } cases[] = {
      {{"--kind", "opaque", "--program", "p", "--output", "o", "--bogus", "x"},
       "unknown argument '--bogus'"},
      {{"--kind", "opaque", "--program", "p", "--output"}, "no value given after --output"},
      {{"--kind", "opaque", "--program", "p", "--output", ""}, "no value given after --output"},
      {{"--kind", "opaque", "--program", "p", "--output", "o", "--output", "q"},
       "--output is given twice"},
      {{"--kind", "opaque", "--program", "p", "--output", "o", "--timeout", "5", "--timeout", "6"},
       "--timeout is given twice"},
      {{"--kind", "both", "--program", "p", "--output", "o"}, "--kind is opaque or transparent"},
      {{"--kind", "opaque", "--output", "o"}, "--program and --output are needed"},
      {{"--kind", "opaque", "--program", "p"}, "--program and --output are needed"},
      {{"--kind", "opaque", "--program", "p", "--output", "o", "--section", ".bss"},
       "--section is one of the sections in the usage below, not '.bss'"},
      {{"--kind", "opaque", "--program", "p", "--output", "o", "--timeout", "0"},
       "--timeout is a whole number of seconds from 1 to 86400, not '0'"},
      {{"--kind", "opaque", "--program", "p", "--output", "o", "--timeout", "+5"},
       "--timeout is a whole number of seconds from 1 to 86400, not '+5'"},
  };
  for (const auto& c : cases) {
    StepArguments arguments;
    EXPECT_EQ(Parse(c.words, arguments), c.problem) << c.problem;
  }
}

TEST(StepArguments, UsageStatesTheLimits) {
  const std::string usage = UsageText();
  EXPECT_NE(usage.find("[--section .text|.data]"), std::string::npos) << usage;
  // The expected text is built from the constants, so usage that states other limits fails here.
  EXPECT_NE(
      usage.find("from " + std::to_string(kFewestSeconds) + " to " + std::to_string(kMostSeconds) +
                 ", " + std::to_string(kDefaultSeconds) + " when not given"),
      std::string::npos)
      << usage;
}

// Paths of a call, within a scratch folder that has a file, a program, a hard link to the
// program, a linked folder and a real one, with a hard link and a symbolic link to its file.
TEST(StepPaths, RefusesFoldersAndOneFileNamedTwiceHoweverSpelled) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  ASSERT_EQ(mkdir((s + "/real").c_str(), 0755), 0);
  // The target is relative to the folder the link is in, so link/x.c and real/x.c reach the same
  // entry of the same folder.
  ASSERT_EQ(symlink("real", (s + "/link").c_str()), 0);
  WriteScript(s + "/program", "exit 0");
  // This name shares the program's inode but not its path, so only a comparison of the files
  // themselves can refuse it. Outputs are held to another rule: two hard links to x.c are accepted
  // as two outputs.
  ASSERT_EQ(link((s + "/program").c_str(), (s + "/program_too").c_str()), 0);
  WriteFile(s + "/real/x.c", "old");
  ASSERT_EQ(link((s + "/real/x.c").c_str(), (s + "/real/x_too.c").c_str()), 0);
  ASSERT_EQ(symlink("x.c", (s + "/real/alias.c").c_str()), 0);
  const struct {
    const char* output;
    const char* assembly;
    const char* c_part;
    const char* lock;
    std::string problem;  // with <s> for the scratch folder
  } cases[] = {
      {"<s>/a.c", "<s>/a.s", "<s>/a.h", "<s>/lock", ""},
      // Two names of one inode are two entries: each is replaced on its own.
      {"<s>/real/x.c", "<s>/real/x_too.c", "", "", ""},
      // So is a link to a file: the step replaces it by a file, never writing through it.
      {"<s>/real/x.c", "<s>/real/alias.c", "", "", ""},
      {"<s>/a.c", "<s>/a.c", "", "", "<s>/a.c and <s>/a.c name the same file"},
      {"<s>/a.c", "<s>/./sub/../a.c", "", "", "<s>/a.c and <s>/./sub/../a.c name the same file"},
      {"<s>/real/x.c", "", "<s>/link/x.c", "", "<s>/real/x.c and <s>/link/x.c name the same file"},
      {"<s>/new/x.c", "<s>/new//x.c", "", "", "<s>/new/x.c and <s>/new//x.c name the same file"},
      {"<s>/a.c", "", "", "<s>/real/../a.c", "<s>/a.c and <s>/real/../a.c name the same file"},
      {"<s>/a.c", "<s>/sub/", "", "", "<s>/sub/ names a folder, not a file"},
      {"<s>/a.c", "", "<s>/..", "", "<s>/.. names a folder, not a file"},
      {"<s>/program", "", "", "",
       "<s>/program is a program this step runs; it is not written over"},
      {"<s>/a.c", "<s>/program_too", "", "",
       "<s>/program_too is a program this step runs; it is not written over"},
  };
  for (const auto& c : cases) {
    // Puts the scratch folder in place of each <s>, one per round: a message naming two paths
    // takes two. The search starts over from the front, so it ends only if the folder's own path
    // has no <s> in it.
    auto spelled = [&](std::string text) {
      for (std::size_t at = text.find("<s>"); at != std::string::npos; at = text.find("<s>"))
        text.replace(at, 3, s);
      return text;
    };
    StepArguments arguments;
    arguments.program = s + "/program";
    arguments.output = spelled(c.output);
    arguments.assembly = spelled(c.assembly);
    arguments.c_part = spelled(c.c_part);
    arguments.lock = spelled(c.lock);
    // The message must repeat each path as the call spelled it, not in a resolved form, so both
    // sides go through the same replacement.
    EXPECT_EQ(FindPathMisuse(arguments), spelled(c.problem))
        << c.output << " " << c.assembly << " " << c.c_part;
  }
  // The step's own program, here the test's: an output that is the process itself is refused too.
  char self[4096];
  // readlink adds no terminating null, so one byte is kept back for it. The length is checked
  // before it is used as an index, since a failure returns -1.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  StepArguments itself;
  // The program argument names another file, so the refusal can come only from the comparison with
  // the running process.
  itself.program = s + "/program";
  itself.output = s + "/a.c";
  itself.c_part = self;
  EXPECT_EQ(FindPathMisuse(itself),
            std::string(self) + " is a program this step runs; it is not written over");
  // Relative paths, from the working folder.
  char here[4096];
  // The working folder belongs to the whole process, so it is saved here and restored before the
  // scratch folder is removed and other tests run.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(s.c_str()), 0);
  StepArguments relative;
  relative.program = "program";
  relative.output = "real/x.c";
  relative.assembly = s + "/link/x.c";
  // This is an EXPECT, not an ASSERT, because a mismatch must still reach the chdir that goes
  // back.
  EXPECT_EQ(FindPathMisuse(relative), "real/x.c and " + s + "/link/x.c name the same file");
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace
