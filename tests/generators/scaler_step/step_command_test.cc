// korrin-scaler-step as the build runs it: a misuse of its arguments exits 2 and touches
// nothing, a failure exits 1 and says what became of each file (an output it cannot read among
// them), a run that writes says so and a second run writes nothing; a run that finds the tree's
// lock taken by a stopped run, or its output folder held by another run, says that it waits,
// and goes on when that one does.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "step_test_support.h"

namespace {

struct StepRun {
  int status = -1;  // the exit status, or -1 when it did not exit
  std::string output, errors;
};

// Starts the step with `arguments`, its streams into files of `folder` named after `name`, with
// the variables of `environment` (NAME=value) added to its environment.
pid_t StartStep(const std::vector<std::string>& arguments, const std::string& folder,
                const std::string& name, const std::vector<std::string>& environment = {}) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    for (const std::string& variable : environment) {
      const std::size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    const int output =
        open((folder + "/" + name + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors =
        open((folder + "/" + name + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, 1);
    dup2(errors, 2);
    std::vector<char*> words = {const_cast<char*>(KORRIN_SCALER_STEP)};
    for (const std::string& argument : arguments)
      words.push_back(const_cast<char*>(argument.c_str()));
    words.push_back(nullptr);
    execv(words[0], words.data());
    _exit(127);
  }
  return child;
}

StepRun FinishStep(pid_t child, const std::string& folder, const std::string& name) {
  StepRun run;
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.output = ReadFile(folder + "/" + name + ".out");
  run.errors = ReadFile(folder + "/" + name + ".err");
  return run;
}

StepRun RunStep(const std::vector<std::string>& arguments, const std::string& folder,
                const std::vector<std::string>& environment = {}) {
  return FinishStep(StartStep(arguments, folder, "step", environment), folder, "step");
}

std::string Spelled(std::string text, const std::string& scratch) {
  for (std::size_t at = text.find("<s>"); at != std::string::npos;
       at = text.find("<s>", at + scratch.size())) {
    text.replace(at, 3, scratch);
  }
  for (std::size_t at = text.find("<brenwick>"); at != std::string::npos;
       at = text.find("<brenwick>")) {
    text.replace(at, 10, KORRIN_BRENWICK);
  }
  return text;
}

TEST(StepCommand, MisuseExits2FailureExits1AndSaysWhatBecameOfEachFile) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  ASSERT_EQ(mkdir((s + "/folder.s").c_str(), 0755), 0);
  WriteFile(s + "/kept.c", "kept\n");
  WriteFile(s + "/program", ReadFile(KORRIN_BRENWICK), 0755);
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* errors;  // the start of standard error, <s> the scratch folder
  } cases[] = {
      {{"--kind", "opaque", "--program", "<brenwick>"},
       2,
       "korrin-scaler-step: --program and --output are needed\nusage: "},
      {{"--kind", "opaque", "--program", "<brenwick>", "--output", "<s>/o.c", "--timeout", "0"},
       2,
       "korrin-scaler-step: --timeout is a whole number of seconds from 1 to 86400, not "
       "'0'\nusage: "},
      {{"--kind", "opaque", "--program", "<brenwick>", "--output", "<s>/o.c", "--c", "<s>/./o.c"},
       2,
       "korrin-scaler-step: <s>/o.c and <s>/./o.c name the same file\nusage: "},
      // A copy of the program, which a step that writes over it does not take from the build.
      {{"--kind", "opaque", "--program", "<s>/program", "--output", "<s>/program"},
       2,
       "korrin-scaler-step: <s>/program is a program this step runs; it is not written "
       "over\nusage: "},
      {{"--kind", "opaque", "--program", "<brenwick>", "--output", "<s>/kept.c", "--asm",
        "<s>/folder.s", "--c", "<s>/new.h"},
       1,
       "korrin-scaler-step: <s>/folder.s is a folder, not a file.\n\n  <s>/kept.c is unchanged.\n  "
       "<s>/folder.s is "
       "unchanged.\n  <s>/new.h was not created.\n"},
      {{"--kind", "transparent", "--program", "<brenwick>", "--output", "<s>/kept.c"},
       1,
       "korrin-scaler-step: The output of <brenwick> is not a complete transparent scaler file: it "
       "does not define "
       "TRANS_CLIP_HEIGHT before its asm statement. Nothing was written.\n\n  <s>/kept.c is "
       "unchanged.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(Spelled(argument, s));
    const StepRun run = RunStep(arguments, s);
    const std::string errors = Spelled(c.errors, s);
    EXPECT_EQ(run.status, c.status) << errors;
    EXPECT_EQ(run.errors.substr(0, errors.size()), errors);
    EXPECT_EQ(run.output, "") << errors;
    EXPECT_EQ(ListFolder(s), "folder.s kept.c program step.err step.out") << errors;
    EXPECT_EQ(ReadFile(s + "/kept.c"), "kept\n") << errors;
  }
}

TEST(StepCommand, WritesWhatDiffersAndSaysSoThenNothing) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  const std::vector<std::string> arguments = {"--kind",   "opaque",   "--program", KORRIN_BRENWICK,
                                              "--output", s + "/o.c", "--asm",     s + "/o.s",
                                              "--lock",   s + "/lock"};
  StepRun run = RunStep(arguments, s);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Updated " + s + "/o.c\nUpdated " + s + "/o.s\n");
  struct stat before {};
  stat((s + "/o.s").c_str(), &before);
  WriteFile(s + "/o.c", "edited\n");
  run = RunStep(arguments, s);
  EXPECT_EQ(run.output, "Updated " + s + "/o.c\n");
  run = RunStep(arguments, s);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  struct stat after {};
  stat((s + "/o.s").c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A rename refused after one that cannot be undone (the step preloaded with calls that refuse
// every hard link, and the rename over x.h): x.s, new, is removed again, x.c, renamed before
// without a second name, stays replaced, and the message says what each file holds.
TEST(StepCommand, SaysWhichFileARenameThatCannotBeUndoneLeftReplaced) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  WriteFile(s + "/x.c", "stale c\n");
  WriteFile(s + "/x.h", "stale h\n");
  const StepRun run = RunStep({"--kind", "opaque", "--program", KORRIN_BRENWICK, "--output",
                               s + "/x.c", "--asm", s + "/x.s", "--c", s + "/x.h"},
                              s,
                              {std::string("LD_PRELOAD=") + KORRIN_FAILING_CALLS,
                               "KORRIN_REFUSE_LINKS=1", "KORRIN_REFUSE_RENAME_TO=" + s + "/x.h"});
  EXPECT_EQ(run.status, 1);
  const std::string refused = " over " + s + "/x.h failed (Operation not permitted).\n" + s +
                              "/x.c was replaced and cannot be put back: the file system took no "
                              "second name to keep the file it replaced.\n\n  " +
                              s + "/x.c now holds the new output.\n  " + s +
                              "/x.s was not created.\n  " + s + "/x.h is unchanged.\n";
  const std::string renaming = "korrin-scaler-step: Renaming " + s + "/.";
  EXPECT_EQ(run.errors.substr(0, renaming.size()), renaming);
  EXPECT_TRUE(run.errors.size() > refused.size() &&
              run.errors.compare(run.errors.size() - refused.size(), refused.size(), refused) == 0)
      << run.errors;
  EXPECT_EQ(ReadFile(s + "/x.c"), ReadFile(KORRIN_OPAQUE_SCALERS_FILE));
  EXPECT_EQ(ReadFile(s + "/x.h"), "stale h\n");
  EXPECT_EQ(ListFolder(s), "step.err step.out x.c x.h");
}

// A file it cannot read is never replaced, whatever its size: the run fails.
TEST(StepCommand, AnOutputItCannotReadStopsIt) {
  ScratchFolder scratch;
  const std::string s = scratch.path + "/own";
  ASSERT_EQ(mkdir(s.c_str(), 0755), 0);
  WriteFile(s + "/x.c", "of another size\n", 0);
  if (IsRoot()) {
    chown(s.c_str(), kUnprivileged, kUnprivileged);
    chown((s + "/x.c").c_str(), kUnprivileged, kUnprivileged);
  }
  const auto check = [&]() -> std::string {
    const StepRun run =
        RunStep({"--kind", "opaque", "--program", KORRIN_BRENWICK, "--output", s + "/x.c"}, s);
    const std::string expected = "korrin-scaler-step: " + s +
                                 "/x.c cannot be read (Permission denied).\n\n  " + s +
                                 "/x.c is unchanged.\n";
    return run.status == 1 && run.errors == expected
               ? ""
               : "exit status " + std::to_string(run.status) + ": " + run.errors;
  };
  EXPECT_EQ(IsRoot() ? RunAsUnprivileged(check) : check(), "");
  chmod((s + "/x.c").c_str(), 0644);
  EXPECT_EQ(ReadFile(s + "/x.c"), "of another size\n");
}

// A run stopped (Ctrl-Z) while it holds the tree's lock: the next run of that tree says that it
// waits, and for which process, and finishes once the first goes on.
TEST(StepCommand, ARunThatFindsTheLockTakenSaysItWaits) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  WriteScript(s + "/slow", "echo $$ >\"$0.pid\"; sleep 0.2; exec " + std::string(KORRIN_BRENWICK));
  const pid_t first = StartStep(
      {"--kind", "opaque", "--program", s + "/slow", "--output", s + "/a.c", "--lock", s + "/lock"},
      s, "first");
  ASSERT_GT(WaitForPidFile(s + "/slow.pid"), 0);
  kill(first, SIGSTOP);
  const pid_t second = StartStep({"--kind", "opaque", "--program", KORRIN_BRENWICK, "--output",
                                  s + "/b.c", "--lock", s + "/lock"},
                                 s, "second");
  const std::string waiting = "korrin-scaler-step: waiting for the lock file " + s +
                              "/lock, which process " + std::to_string(first) + " holds";
  for (int i = 0; i < 250 && ReadFile(s + "/second.err").find(waiting) == std::string::npos; ++i)
    usleep(20000);
  EXPECT_EQ(ReadFile(s + "/second.err").substr(0, waiting.size()), waiting);
  EXPECT_FALSE(Exists(s + "/b.c"));
  kill(first, SIGCONT);
  EXPECT_EQ(FinishStep(first, s, "first").status, 0);
  EXPECT_EQ(FinishStep(second, s, "second").status, 0);
  EXPECT_EQ(ReadFile(s + "/a.c"), ReadFile(s + "/b.c"));
}

// The output folder held by another run: the step compares nothing before it has the folder,
// even when every file is current, so that it never reads one run's files while another
// replaces them.
TEST(StepCommand, ARunComparesOnlyOnceItHoldsTheFolder) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  const std::string out = s + "/out";
  const std::vector<std::string> arguments = {"--kind",        "opaque",    "--program",
                                              KORRIN_BRENWICK, "--output",  out + "/o.c",
                                              "--c",           out + "/o.h"};
  ASSERT_EQ(RunStep(arguments, s).status, 0);
  const int folder = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // not the step's
  ASSERT_EQ(flock(folder, LOCK_EX), 0);
  const pid_t step = StartStep(arguments, s, "held");
  const std::string waiting =
      "korrin-scaler-step: waiting for the folder " + out + ", where another run";
  for (int i = 0; i < 250 && ReadFile(s + "/held.err").find(waiting) == std::string::npos; ++i)
    usleep(20000);
  EXPECT_EQ(ReadFile(s + "/held.err").substr(0, waiting.size()), waiting);
  EXPECT_EQ(waitpid(step, nullptr, WNOHANG), 0) << "the step went on while the folder was held";
  close(folder);
  const StepRun run = FinishStep(step, s, "held");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
}

}  // namespace
