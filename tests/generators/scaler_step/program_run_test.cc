// Running a generator: each way a run ends, named; the time limit kept to its second, at the
// limit and just under it; and nothing the program started outliving the run, whether the run
// ends by itself, at the limit, with too much output, by an ending signal at any moment of it
// (the kill windows) or by SIGKILL to the process that runs it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_run.h"
#include "step_test_support.h"

namespace {

long long Milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Runs `check` for every case at once, each in a child process of its own, so that the waits
// of their time limits overlap; returns what each found wrong, "" for nothing.
std::vector<std::string> CheckAtOnce(std::size_t count,
                                     const std::function<std::string(std::size_t)>& check) {
  std::vector<std::pair<pid_t, int>> children;
  std::fflush(nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    int said[2];
    if (pipe(said) != 0) return {"no pipe"};
    const pid_t child = fork();
    if (child == 0) {
      close(said[0]);
      const std::string problems = check(i);
      ssize_t written = write(said[1], problems.data(), problems.size());
      (void)written;
      _exit(0);
    }
    close(said[1]);
    children.emplace_back(child, said[0]);
  }
  std::vector<std::string> found;
  for (const auto& [child, said] : children) {
    std::string problems;
    char block[4096];
    ssize_t count_read;
    while ((count_read = read(said, block, sizeof block)) > 0)
      problems.append(block, static_cast<std::size_t>(count_read));
    close(said);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) problems += "the check's process did not end by itself";
    found.push_back(problems);
  }
  return found;
}

// "" when `actual` is `expected`, otherwise both, named.
std::string Compare(const char* what, const std::string& actual, const std::string& expected) {
  return actual == expected ? ""
                            : std::string(what) + " is '" + actual + "', not '" + expected + "'. ";
}

struct EndCase {
  const char* what;
  const char* commands;  // the program, a shell script; empty: no program at that path
  int seconds;
  RunEnd end;
  const char* fault;   // <p> the program; null: not compared
  const char* output;  // null: not compared
  const char* errors;
  bool leaves;  // the script first starts a child it leaves, whose pid goes to <program>.left
};

const char* EndName(RunEnd end) {
  switch (end) {
    case RunEnd::kNotStarted:
      return "not started";
    case RunEnd::kEnded:
      return "ended";
    case RunEnd::kTimedOut:
      return "timed out";
    case RunEnd::kStreamsHeld:
      return "streams held";
    case RunEnd::kTooMuch:
      return "too much";
  }
  return "?";
}

// Each way a run ends, named; the limit in seconds, which a program that takes a quarter of it
// keeps and at which a hang is stopped, neither much before nor much after; and what a program
// starts in the background goes with the run, however the run ends. The cases run at once.
TEST(RunProgram, NamesHowARunEndedAtItsLimitLeavingNothingBehind) {
  const EndCase cases[] = {
      {"writes and exits", "printf 'out\\n'; printf 'err' >&2", 5, RunEnd::kEnded, "", "out\n",
       "err", false},
      {"fails", "echo partial; exit 3", 5, RunEnd::kEnded, "<p> failed with exit status 3.",
       "partial\n", "", false},
      {"is killed", "kill -KILL $$", 5, RunEnd::kEnded, "<p> was killed by a signal (Killed).", "",
       "", false},
      {"is missing", "", 5, RunEnd::kNotStarted, "<p> does not exist.", "", "", false},
      {"has no interpreter", "#!/nonexistent/shell", 5, RunEnd::kNotStarted,
       "<p> cannot be run (No such file or directory).", "", "", false},
      {"writes without end", "exec cat /dev/zero", 30, RunEnd::kTooMuch,
       "<p> wrote more than 64 MiB, far more than a scaler file, and was stopped.", nullptr, "",
       false},
      {"takes a quarter of its time", "sleep 0.5; echo done", 2, RunEnd::kEnded, "", "done\n", "",
       false},
      {"hangs", "exec sleep 30", 1, RunEnd::kTimedOut,
       "<p> did not finish within 1 second and was stopped.", "", "", false},
      {"closes its streams and goes on", "exec >&- 2>&-; exec sleep 30", 1, RunEnd::kTimedOut,
       "<p> did not finish within 1 second and was stopped.", "", "", false},
      {"ends, leaving a child with its output", "echo started; sleep 30 & exit 0", 1,
       RunEnd::kStreamsHeld,
       "<p> ended, but a process it started still held its standard output and error open after 1 "
       "second; its process group was stopped.",
       "started\n", "", false},
      {"ends, leaving a child with its standard error", "sleep 30 >/dev/null & exit 0", 1,
       RunEnd::kStreamsHeld,
       "<p> ended, but a process it started still held its standard error open after 1 second; "
       "its process group was stopped.",
       "", "", false},
      {"ends by itself, leaving a child", "echo done", 5, RunEnd::kEnded, "", "done\n", "", true},
      {"hangs, with a child", "wait", 1, RunEnd::kTimedOut, nullptr, "", "", true},
      {"writes without end, with a child", "exec cat /dev/zero", 30, RunEnd::kTooMuch, nullptr,
       nullptr, "", true},
  };
  const char* kLeaves = "sleep 30 >/dev/null 2>&1 </dev/null & echo $! >\"$0.left\"; ";
  ScratchFolder scratch;
  const std::vector<std::string> found = CheckAtOnce(std::size(cases), [&](std::size_t i) {
    const EndCase& c = cases[i];
    const std::string program = scratch.path + "/program_" + std::to_string(i);
    if (c.commands[0] == '#') {
      WriteFile(program, std::string(c.commands) + "\n", 0755);
    } else if (c.commands[0] != '\0') {
      WriteScript(program, std::string(c.leaves ? kLeaves : "") + c.commands);
    }
    const long long start = Milliseconds();
    const ProgramRun run = RunProgram(program, c.seconds);
    const long long took = Milliseconds() - start;
    std::string fault = c.fault != nullptr ? c.fault : run.fault;
    if (fault.find("<p>") != std::string::npos) fault.replace(fault.find("<p>"), 3, program);
    std::string problems =
        Compare("the fault", run.fault, fault) +
        Compare("the end", EndName(run.end), EndName(c.end)) +
        (c.output != nullptr ? Compare("the output", run.output, c.output) : "") +
        Compare("standard error", run.errors, c.errors);
    if (c.end == RunEnd::kTimedOut &&
        (took < 1000 * c.seconds || took >= 1000 * c.seconds + 4000)) {
      problems += "stopped after " + std::to_string(took) + " ms. ";
    }
    if (c.leaves) {
      const pid_t left = WaitForPidFile(program + ".left");
      if (left <= 0 || !EndsSoon(left)) problems += "its child outlived the run. ";
    }
    return problems;
  });
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], "") << cases[i].what;
}

TEST(RunProgram, NamesAProgramThatIsNoProgram) {
  ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch.path + "/folder").c_str(), 0755), 0);
  WriteFile(scratch.path + "/plain", "echo not executable\n", 0644);
  EXPECT_EQ(RunProgram(scratch.path + "/folder", 5).fault,
            scratch.path + "/folder is a folder, not a program.");
  // Root too runs only a file that has an execute bit.
  EXPECT_EQ(RunProgram(scratch.path + "/plain", 5).fault,
            scratch.path + "/plain cannot be run: it is not executable (Permission denied).");
}

// The kill windows: an ending signal at each moment of a run, in a process of the test's own,
// ends that process by the signal and takes the program's group with it: what the program
// started (the file "left") and the program itself (the file "program.pid"), if it still runs.
RunPhase phase_to_stop_at;
std::string scratch_of_run;

void RaiseAt(RunPhase phase) {
  if (phase != phase_to_stop_at) return;
  // The program has started what it leaves before the step is stopped.
  WaitForPidFile(scratch_of_run + "/left");
  raise(SIGTERM);
}

TEST(RunProgram, AnEndingSignalAtAnyMomentStopsTheProgramsGroup) {
  const char* kLeaves =
      "echo $$ >\"$(dirname \"$0\")/program.pid\"; "
      "sleep 30 >/dev/null 2>&1 </dev/null & echo $! >\"$(dirname \"$0\")/left\"; ";
  const struct {
    const char* what;
    RunPhase phase;
    const char* commands;
    int seconds;
  } cases[] = {
      {"just started", RunPhase::kStarted, "wait", 30},
      {"its streams closed, still running", RunPhase::kStreamsClosed, "exec >&- 2>&-; wait", 30},
      {"ended and waited for, its group not yet killed", RunPhase::kEnded, "echo done", 30},
      {"stopping at the time limit", RunPhase::kStopping, "wait", 1},
      {"stopping for too much output", RunPhase::kStopping, "exec cat /dev/zero", 30},
  };
  // All runners at once, each in a scratch folder of its own.
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<pid_t> runners;
  for (const auto& c : cases) {
    folders.push_back(std::make_unique<ScratchFolder>());
    const std::string folder = folders.back()->path;
    WriteScript(folder + "/program", std::string(kLeaves) + c.commands);
    phase_to_stop_at = c.phase;
    scratch_of_run = folder;
    std::fflush(nullptr);
    const pid_t runner = fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
      RunProgram(folder + "/program", c.seconds, RaiseAt);
      _exit(0);
    }
    runners.push_back(runner);
  }
  for (std::size_t i = 0; i < runners.size(); ++i) {
    const char* what = cases[i].what;
    int status = 0;
    waitpid(runners[i], &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << what << ": the runner was not ended by its signal";
    for (const char* file : {"left", "program.pid"}) {
      const pid_t pid = WaitForPidFile(folders[i]->path + "/" + file);
      ASSERT_GT(pid, 0) << what << ": no " << file;
      EXPECT_TRUE(EndsSoon(pid)) << what << ": " << file << " outlived the run";
    }
  }
}

// SIGKILL gives the runner no chance to stop anything: its guard does.
TEST(RunProgram, AProgramDiesWithARunnerKilledOutright) {
  ScratchFolder scratch;
  WriteScript(scratch.path + "/program",
              "echo $$ >\"$(dirname \"$0\")/program.pid\"; "
              "sleep 30 & echo $! >\"$(dirname \"$0\")/left\"; wait");
  std::fflush(nullptr);
  const pid_t runner = fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    RunProgram(scratch.path + "/program", 60);
    _exit(0);
  }
  const pid_t left = WaitForPidFile(scratch.path + "/left");
  const pid_t program = WaitForPidFile(scratch.path + "/program.pid");
  kill(runner, SIGKILL);
  waitpid(runner, nullptr, 0);
  ASSERT_GT(left, 0);
  ASSERT_GT(program, 0);
  EXPECT_TRUE(EndsSoon(program)) << "the program outlived its runner";
  EXPECT_TRUE(EndsSoon(left)) << "what the program started outlived its runner";
}

}  // namespace
