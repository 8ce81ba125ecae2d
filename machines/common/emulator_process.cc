/*
 * Starts an emulator as a child process, watches it by polling and reports how it ended along with
 * everything it wrote. RunEmulator forks through StartEmulator, then loops until the caller is
 * satisfied, the child exits, waiting fails or the time is up. Whichever comes first, it tries to
 * reap the child before it reads the output file, so that nothing is still being written.
 */
#include "emulator_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "run_tool.h"

extern char** environ;

namespace {

// The null-terminated pointer array execve takes, into `strings`.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  // The pointers lead into the strings themselves, so `strings` must stay alive and unchanged
  // until execve has run.
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's id, or -1 with `failure` set.
pid_t StartEmulator(const EmulatorProcess& process, std::string* failure) {
  // Copies, because execve wants pointers to writable characters and `process` is const.
  std::vector<std::string> arguments = process.command;
  std::vector<std::string> variables = process.environment;
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(variables);

  // Everything the child needs is prepared here: after fork it only calls what is safe there.
  const pid_t pid = fork();
  if (pid < 0) {
    *failure = std::string("fork failed: ") + std::strerror(errno);
    return -1;
  }
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    // Opened before chdir, so a relative output path is taken from the parent's directory, not
    // from the emulator's.
    const int output = open(process.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Descriptors 1 and 2 share one open file and so one write position, which keeps stdout and
    // stderr from overwriting each other.
    if (input < 0 || output < 0 || chdir(process.directory.c_str()) != 0 ||
        dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) {
      // _exit rather than exit: the child must not run the parent's exit handlers or flush its
      // copies of the parent's buffers.
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails, as it does not return otherwise.
    _exit(127);
  }
  return pid;
}

// What the wait status of an emulator that ended by itself says.
void ReadEmulatorStatus(int status, const EmulatorProcess& process, EmulatorOutcome* outcome) {
  if (WIFEXITED(status)) {
    outcome->exit_status = WEXITSTATUS(status);
    if (outcome->exit_status == 126 || outcome->exit_status == 127) {
      outcome->failure = "cannot run " + process.command[0] + " in " + process.directory;
    }
  } else if (WIFSIGNALED(status)) {
    outcome->signal = WTERMSIG(status);
  }
}

}  // namespace

std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& replaced) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool keep = true;
    for (const auto& [name, value] : replaced) {
      // The "=" is part of the comparison, so replacing HOME drops "HOME=/x" but keeps
      // "HOMEPAGE=y".
      if (text.compare(0, name.size() + 1, name + "=") == 0) keep = false;
    }
    if (keep) environment.push_back(text);
  }
  for (const auto& [name, value] : replaced) environment.push_back(name + "=" + value);
  return environment;
}

bool RunInScratchDirectory(const std::function<bool(const std::string& directory)>& run,
                           std::string* error) {
  const std::string directory = MakeScratchDirectory(error);
  if (directory.empty()) return false;
  const bool ran = run(directory);
  RemoveScratchDirectory(directory);
  return ran;
}

EmulatorOutcome RunEmulator(const EmulatorProcess& process,
                            const std::function<bool()>& finished) {
  EmulatorOutcome outcome;
  const pid_t pid = StartEmulator(process, &outcome.failure);
  if (pid < 0) return outcome;
  outcome.started = true;

  // The steady clock does not jump when the system's time is set, so neither does the deadline.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(process.timeout_seconds);
  int status = 0;
  bool ended = false;
  for (;;) {
    // Asked before waitpid, so a run that is both finished and already over counts as stopped, and
    // its exit status stays -1.
    if (finished && finished()) {
      outcome.stopped = true;
      break;
    }
    // With WNOHANG this returns 0 at once while the child still runs.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended = true;
      break;
    }
    // An interrupted wait is no failure; the next round asks again.
    if (done < 0 && errno != EINTR) {
      outcome.failure = std::string("waitpid failed: ") + std::strerror(errno);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(process.poll_milliseconds));
  }
  if (ended) {
    ReadEmulatorStatus(status, process, &outcome);
  } else {
    // Only our own child, by its id. Only SIGKILL is sure to end it: an emulator may answer
    // SIGTERM and SIGINT by entering its debugger (Hatari does).
    kill(pid, SIGKILL);
    // Collects the killed child so that it does not remain a zombie. The status is not passed on,
    // so outcome.signal stays 0 after our own kill.
    waitpid(pid, &status, 0);
  }
  std::ifstream in(process.output_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.output = text.str();
  return outcome;
}

std::string DescribeEmulatorOutcome(const EmulatorProcess& process,
                                    const EmulatorOutcome& outcome) {
  std::ostringstream text;
  for (const std::string& arg : process.command) text << arg << ' ';
  // The order matters: a run that was killed here has exit status -1 and signal 0, so the reason
  // for the kill has to be looked at before either of them.
  if (!outcome.failure.empty()) {
    text << "-> " << outcome.failure;
  } else if (outcome.timed_out) {
    text << "-> killed after " << process.timeout_seconds << " s";
  } else if (outcome.stopped) {
    text << "-> stopped after the end of its output";
  } else if (outcome.signal != 0) {
    text << "-> ended by signal " << outcome.signal;
  } else {
    text << "-> exit status " << outcome.exit_status;
  }
  return text.str();
}
