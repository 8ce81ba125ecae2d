// An emulator run as a child process of our own: started with an environment of the run's own,
// in the run's directory, its output into a file; waited for with a hard wall-clock timeout; killed
// by its process id when the time is up or when the caller has all it needs; and how it ended,
// in words.
#ifndef KORRIN_MACHINES_COMMON_EMULATOR_PROCESS_H
#define KORRIN_MACHINES_COMMON_EMULATOR_PROCESS_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The process's environment with these variables set to these values, for an emulator's
// execve.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& replaced);

// Makes a directory of the run's own (under $TMPDIR or /tmp), hands it to `run`, and removes it
// with everything in it once `run` returns, whatever it returns. False, with why in `error`, when
// the directory cannot be made; else what `run` returns.
bool RunInScratchDirectory(const std::function<bool(const std::string& directory)>& run,
                           std::string* error);

struct EmulatorProcess {
  std::vector<std::string> command;      // command[0] is a full path, not looked up in PATH
  std::vector<std::string> environment;
  std::string directory;                 // the emulator runs in it
  std::string output_path;               // its stdout and stderr, in order; stdin is /dev/null
  int timeout_seconds = 60;
  int poll_milliseconds = 2;             // how often the wait looks at the emulator
};

struct EmulatorOutcome {
  bool started = false;
  bool stopped = false;    // killed once the caller's `finished` said the run was done
  bool timed_out = false;  // killed after the timeout
  int exit_status = -1;    // -1 when it did not exit by itself
  int signal = 0;          // the signal that ended it, if one did
  std::string output;      // everything it wrote
  std::string failure;     // why it could not be started or waited for
};

// Runs the emulator until it exits, until `finished` (asked at every look, if given) returns
// true, or until the timeout; in the last two cases it is killed. A child that cannot set itself
// up exits with 126, one that cannot run the program with 127: both are a failure to run it.
EmulatorOutcome RunEmulator(const EmulatorProcess& process,
                            const std::function<bool()>& finished = nullptr);

// The command line and how the run ended: "... -> exit status 3", "... -> killed after 60 s",
// "... -> stopped after the end of its output", ...
std::string DescribeEmulatorOutcome(const EmulatorProcess& process,
                                    const EmulatorOutcome& outcome);

#endif  // KORRIN_MACHINES_COMMON_EMULATOR_PROCESS_H
