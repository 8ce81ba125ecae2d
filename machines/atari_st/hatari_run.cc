#include "hatari_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// The environment of the emulator: ours, with SDL's dummy video and audio drivers (there is no
// display) and the run's directory as home, so that the emulator reads no user configuration
// and keeps its own files (it saves an NVRAM file on exit) in the directory.
std::vector<std::string> EmulatorEnvironment(const std::string& directory) {
  return EnvironmentWith({{"HOME", directory},
                          {"XDG_CONFIG_HOME", directory + "/.config"},
                          {"SDL_VIDEODRIVER", "dummy"},
                          {"SDL_AUDIODRIVER", "dummy"}});
}

// The null-terminated pointer array execve takes, into `strings`.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& replaced) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool keep = true;
    for (const auto& [name, value] : replaced) {
      if (text.compare(0, name.size() + 1, name + "=") == 0) keep = false;
    }
    if (keep) environment.push_back(text);
  }
  for (const auto& [name, value] : replaced) environment.push_back(name + "=" + value);
  return environment;
}

std::vector<std::string> HatariCommand(const HatariSession& session) {
  std::vector<std::string> command = {KORRIN_HATARI,
          "--machine", "st", "--cpulevel", "0", "--cpuclock", "8",
          "--compatible", "yes", "--cpu-exact", "yes", "--memsize", "4",
          "--tos", "none", "--natfeats", "yes", "--sound", "off", "--fast-forward", "yes",
          // Every exception the program raises is listed with its vector and pc.
          "--trace", "cpu_exception",
          "--run-vbls", std::to_string(session.max_frames),
          "--parse", session.start_script};
  command.insert(command.end(), session.options.begin(), session.options.end());
  command.push_back(session.program);
  return command;
}

pid_t StartEmulator(const std::vector<std::string>& command,
                    const std::vector<std::string>& environment, const std::string& directory,
                    const std::string& output_path, std::string* failure) {
  std::vector<std::string> arguments = command;
  std::vector<std::string> variables = environment;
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
    const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || output < 0 || chdir(directory.c_str()) != 0 ||
        dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) {
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

void ReadEmulatorStatus(int status, const std::vector<std::string>& command,
                        const std::string& directory, int* exit_status, int* signal,
                        std::string* failure) {
  if (WIFEXITED(status)) {
    *exit_status = WEXITSTATUS(status);
    if (*exit_status == 126 || *exit_status == 127) {
      *failure = "cannot run " + command[0] + " in " + directory;
    }
  } else if (WIFSIGNALED(status)) {
    *signal = WTERMSIG(status);
  }
}

HatariOutcome RunHatari(const HatariSession& session) {
  HatariOutcome outcome;
  const std::vector<std::string> command = HatariCommand(session);
  const std::string output_path = session.directory + "/hatari.out";
  const pid_t pid = StartEmulator(command, EmulatorEnvironment(session.directory),
                                  session.directory, output_path, &outcome.failure);
  if (pid < 0) return outcome;
  outcome.started = true;

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(session.timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      outcome.failure = std::string("waitpid failed: ") + std::strerror(errno);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return outcome;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // The emulator answers SIGTERM and SIGINT by entering its debugger, so only SIGKILL
      // is sure to end it.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ReadEmulatorStatus(status, command, session.directory, &outcome.exit_status, &outcome.signal,
                     &outcome.failure);
  std::ifstream in(output_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.output = text.str();
  return outcome;
}

std::string DescribeOutcome(const HatariSession& session, const HatariOutcome& outcome) {
  std::ostringstream text;
  for (const std::string& arg : HatariCommand(session)) text << arg << ' ';
  if (!outcome.failure.empty()) {
    text << "-> " << outcome.failure;
  } else if (outcome.timed_out) {
    text << "-> killed after " << session.timeout_seconds << " s";
  } else if (outcome.signal != 0) {
    text << "-> ended by signal " << outcome.signal;
  } else {
    text << "-> exit status " << outcome.exit_status;
  }
  return text.str();
}

std::string DebuggerHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%x", static_cast<unsigned>(value));
  return text;
}
