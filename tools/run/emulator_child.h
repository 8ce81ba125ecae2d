// An emulator as a child process of the run: started in the run's folder with some variables of
// its environment set, its output into a file, stdin /dev/null; waited for until it exits, until
// the run has what it needs, or until a wall-clock timeout, and then killed by its process id
// (Hatari ignores SIGTERM; SIGKILL it cannot).
#ifndef KORRIN_TOOLS_RUN_EMULATOR_CHILD_H
#define KORRIN_TOOLS_RUN_EMULATOR_CHILD_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct EmulatorChild {
  std::vector<std::string> command;  // command[0]: a path, or a name looked up in PATH
  std::vector<std::pair<std::string, std::string>> environment;  // set over the run's own
  std::string folder;       // the emulator runs in it
  std::string output_path;  // its stdout and stderr
  int timeout_seconds = 60;
  int poll_milliseconds = 5;  // how often the wait looks at the child and asks `finished`
};

struct ChildOutcome {
  bool started = false;
  bool stopped = false;    // killed once `finished` said the run had what it needs
  bool timed_out = false;  // killed after the timeout
  int exit_status = -1;    // when it exited by itself
  int signal = 0;          // when a signal ended it by itself
  std::string output;      // everything it wrote
  std::string failure;     // why it could not be started
};

// Runs the child until it exits, until `finished` (asked every few milliseconds, if given)
// returns true, or until the timeout. A child that cannot be set up exits with 126, one whose
// program cannot be run with 127; both are failures, named in `failure`.
ChildOutcome RunEmulatorChild(const EmulatorChild& child,
                              const std::function<bool()>& finished = nullptr);

// The command line and how it ended: "hatari ... -> exit status 3", "... -> killed after 60 s".
std::string DescribeChildOutcome(const EmulatorChild& child, const ChildOutcome& outcome);

#endif  // KORRIN_TOOLS_RUN_EMULATOR_CHILD_H
