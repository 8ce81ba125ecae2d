/*
 * Runs one emulator process and reports how it ended. The argument and environment arrays are
 * built before the fork; the parent then polls in a single loop for the child's exit, the caller's
 * `finished` and the deadline, in that order. Unless the child was reaped by that loop, it is
 * killed and waited for, and its output file is read afterwards. `DescribeChildOutcome` turns the
 * result into one line for an error message.
 */
#include "emulator_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "run_files.h"

extern char** environ;

namespace {

// The pointers lead into `strings`, which must outlive them and stay unchanged until the exec. The
// null pointer at the end is how exec finds the end of the array.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The run's environment with the child's variables set over it.
std::vector<std::string> EnvironmentOf(const EmulatorChild& child) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    bool replaced = false;
    for (const auto& [name, value] : child.environment) {
      // The "=" is compared too, so that setting HOME replaces "HOME=/x" but leaves "HOMEDIR=/x"
      // alone. An inherited entry left beside the new one could be the one a lookup finds.
      replaced = replaced || text.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) variables.push_back(text);
  }
  for (const auto& [name, value] : child.environment) variables.push_back(name + "=" + value);
  return variables;
}

}  // namespace

ChildOutcome RunEmulatorChild(const EmulatorChild& child, const std::function<bool()>& finished) {
  ChildOutcome outcome;
  std::vector<std::string> arguments = child.command;
  std::vector<std::string> variables = EnvironmentOf(child);
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(variables);
  // Everything the child needs is prepared here: after fork it only calls what is safe there.
  const pid_t pid = fork();
  if (pid < 0) {
    outcome.failure = std::string("fork failed: ") + std::strerror(errno);
    return outcome;
  }
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(child.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The output file is opened before `chdir`, so a relative `output_path` counts from the run's
    // own directory.
    if (input < 0 || output < 0 || chdir(child.folder.c_str()) != 0 || dup2(input, 0) < 0 ||
        dup2(output, 1) < 0 || dup2(output, 2) < 0) {
      // `_exit` leaves out the exit handlers and the flushing of stdio buffers, which the child
      // has as copies from its parent.
      _exit(126);
    }
    // Returns only when it fails. The name is looked up in the PATH of the calling process, not in
    // one set through `child.environment`.
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // True once the fork has worked, even if the program then cannot be run and the child exits with
  // 127.
  outcome.started = true;
  // A steady clock, so that setting the host's time neither shortens nor lengthens the wait.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(child.timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) {
        outcome.exit_status = WEXITSTATUS(status);
        if (outcome.exit_status == 126 || outcome.exit_status == 127) {
          outcome.failure = "cannot run " + child.command[0] +
                            (outcome.exit_status == 127 ? " (is it installed?)" : "");
        }
      } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
      }
      break;
    }
    if (done < 0 && errno != EINTR) {
      outcome.failure = std::string("waiting for the emulator failed: ") + std::strerror(errno);
      // Set so that the kill below is reached on this way out too.
      outcome.stopped = true;
      break;
    }
    // Asked before the deadline is checked, so a result that arrives in the last interval still
    // counts.
    if (finished && finished()) {
      outcome.stopped = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(child.poll_milliseconds));
  }
  if (outcome.stopped || outcome.timed_out) {
    // Only our own child, by its id. Only SIGKILL is sure to end it: an emulator may answer
    // SIGTERM and SIGINT by entering its debugger (Hatari does).
    kill(pid, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie. Its status is not decoded, so
    // `exit_status` stays -1 and `signal` 0.
    waitpid(pid, &status, 0);
  }
  std::string ignored;
  ReadWholeFile(child.output_path, &outcome.output, &ignored);
  return outcome;
}

std::string DescribeChildOutcome(const EmulatorChild& child, const ChildOutcome& outcome) {
  std::string text;
  for (const std::string& argument : child.command) text += argument + " ";
  // The failure goes first because `stopped` or an exit status may be set along with it and would
  // hide the reason.
  if (!outcome.failure.empty()) return text + "-> " + outcome.failure;
  if (outcome.timed_out) {
    return text + "-> killed after " + std::to_string(child.timeout_seconds) + " s";
  }
  if (outcome.stopped) return text + "-> stopped once the run had what it needs";
  if (outcome.signal != 0) return text + "-> ended by signal " + std::to_string(outcome.signal);
  return text + "-> exit status " + std::to_string(outcome.exit_status);
}
