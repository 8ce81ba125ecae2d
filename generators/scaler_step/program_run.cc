#include "program_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "step_limits.h"

namespace {

constexpr std::size_t kMostBytes = kMostOutputMebibytes << 20;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Milliseconds on a clock that the wall clock's changes do not move.
long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The pipes of a run, every end closed by exec: the program's two streams; `report`, on which
// the guard's side sends the errno of a start that failed, and whose end tells this process that
// the guard has ended; and `watch`, whose end tells the guard that this process has ended.
struct RunPipes {
  int output[2] = {-1, -1};
  int errors[2] = {-1, -1};
  int report[2] = {-1, -1};
  int watch[2] = {-1, -1};
};

bool MakePipe(int ends[2]) {
  if (pipe(ends) != 0) return false;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  return true;
}

void CloseEnd(int& end) {
  if (end >= 0) close(end);
  end = -1;
}

void ClosePipes(RunPipes& pipes) {
  for (int* ends : {pipes.output, pipes.errors, pipes.report, pipes.watch}) {
    CloseEnd(ends[0]);
    CloseEnd(ends[1]);
  }
}

// ---- In the program's process, after fork.

// Standard streams set up, then the program, with the signal mask this step was started with (a
// mask outlives exec; handlers do not). An exec that fails sends its errno through `report`.
[[noreturn]] void ExecProgram(const std::string& program, const RunPipes& pipes,
                              const sigset_t& start_mask) {
  signal(SIGCHLD, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  sigprocmask(SIG_SETMASK, &start_mask, nullptr);
  const int input = open("/dev/null", O_RDONLY);
  if (input >= 0) dup2(input, 0);
  dup2(pipes.output[1], 1);
  dup2(pipes.errors[1], 2);
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), arguments);
  const int error = errno;
  ssize_t written = write(pipes.report[1], &error, sizeof error);
  (void)written;
  _exit(127);
}

// ---- In the guard's process, after fork: the leader of the program's group.

extern "C" void NoteChildEnd(int) {}

// Ends the guard as the program ended: with its exit status, or by its signal (without a core
// file of the guard's own).
[[noreturn]] void RelayEnd(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int signal_number = WTERMSIG(status);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

// Starts the program in a new process group and waits for it, and for the end of the step: a
// step that ends while its program runs, without stopping the group itself (SIGKILL gives it no
// chance), leaves `watch` without a writer, and the guard kills the group, itself included.
[[noreturn]] void GuardProgram(const std::string& program, RunPipes& pipes,
                               const sigset_t& start_mask) {
  setpgid(0, 0);
  for (const int signal_number : kEndingSignals) signal(signal_number, SIG_DFL);
  CloseEnd(pipes.output[0]);
  CloseEnd(pipes.errors[0]);
  CloseEnd(pipes.report[0]);
  CloseEnd(pipes.watch[1]);
  // The program's end comes as SIGCHLD, held back except while the guard waits in pselect.
  struct sigaction noted {};
  noted.sa_handler = NoteChildEnd;
  sigemptyset(&noted.sa_mask);
  sigaction(SIGCHLD, &noted, nullptr);
  sigset_t held;
  sigprocmask(SIG_SETMASK, nullptr, &held);
  sigaddset(&held, SIGCHLD);
  sigprocmask(SIG_SETMASK, &held, nullptr);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    ssize_t written = write(pipes.report[1], &error, sizeof error);
    (void)written;
    _exit(127);
  }
  if (child == 0) ExecProgram(program, pipes, start_mask);
  // The report pipe stays open until the guard ends: its end is the step's sign of the guard's.
  CloseEnd(pipes.output[1]);
  CloseEnd(pipes.errors[1]);
  sigset_t waiting = start_mask;
  sigdelset(&waiting, SIGCHLD);
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) RelayEnd(status);
    fd_set watched;
    FD_ZERO(&watched);
    FD_SET(pipes.watch[0], &watched);
    if (pselect(pipes.watch[0] + 1, &watched, nullptr, nullptr, nullptr, &waiting) > 0) {
      kill(0, SIGKILL);
      _exit(1);
    }
  }
}

// ---- In this step's process.

// The program's process group (its guard's process number), for the handler below: noted before
// the program can run and forgotten only once the group has been killed.
volatile sig_atomic_t running_group = 0;

// The program runs in a process group of its own, which an interrupt of the build (Ctrl-C to
// make's group) or a kill of this step does not reach: the handler ends it too, and reaps the
// guard, then this process the way the signal would have.
extern "C" void StopProgramAndDie(int signal_number) {
  if (running_group > 0) {
    kill(-static_cast<pid_t>(running_group), SIGKILL);
    waitpid(static_cast<pid_t>(running_group), nullptr, 0);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Starts the guard, which starts the program. The handler is in place, and the ending signals
// held back, before the guard starts: a signal that comes while this step is between fork and
// noting the group waits until the group is noted, so that the handler then ends it too.
// Returns the guard's process number, or -1 with errno set.
pid_t StartGuard(const std::string& program, RunPipes& pipes) {
  struct sigaction stop {};
  stop.sa_handler = StopProgramAndDie;
  sigemptyset(&stop.sa_mask);
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) {
    sigaction(signal_number, &stop, nullptr);
    sigaddset(&ending, signal_number);
  }
  sigset_t start_mask;
  sigprocmask(SIG_BLOCK, &ending, &start_mask);
  const pid_t guard = fork();
  if (guard == 0) GuardProgram(program, pipes, start_mask);
  const int error = errno;
  if (guard > 0) {
    setpgid(guard, guard);  // also here, so that the group exists before any kill
    running_group = guard;
  }
  sigprocmask(SIG_SETMASK, &start_mask, nullptr);
  errno = error;
  return guard;
}

// Kills the program's group, whatever is left of it, and waits for the guard unless that was
// done; then the handler has nothing more to stop.
void StopGroup(pid_t guard, bool reaped) {
  kill(-guard, SIGKILL);
  while (!reaped && waitpid(guard, nullptr, 0) < 0 && errno == EINTR) {
  }
  running_group = 0;
}

// What this step saw of a run while it read the program's streams.
struct Watched {
  RunEnd end = RunEnd::kEnded;
  bool reaped = false;                    // the guard has ended and been waited for
  int status = 0;                         // then its wait status, the program's end
  std::string report;                     // what came through the report pipe
  bool open_streams[2] = {false, false};  // at the end: output, errors
};

// Reads both streams, and waits for the guard's end, until all three have ended, the time is up
// or a stream has brought too much.
Watched CollectRun(pid_t guard, RunPipes& pipes, long long deadline, ProgramRun& run,
                   RunPhaseHook at_phase) {
  Watched watched;
  pollfd ends[3] = {
      {pipes.output[0], POLLIN, 0}, {pipes.errors[0], POLLIN, 0}, {pipes.report[0], POLLIN, 0}};
  std::string* texts[3] = {&run.output, &run.errors, &watched.report};
  int* owners[3] = {&pipes.output[0], &pipes.errors[0], &pipes.report[0]};
  char block[1 << 16];
  for (;;) {
    if (ends[0].fd < 0 && ends[1].fd < 0 && watched.reaped) return watched;
    const long long left = deadline - NowMilliseconds();
    if (left <= 0) {
      watched.end = watched.reaped ? RunEnd::kStreamsHeld : RunEnd::kTimedOut;
      break;
    }
    if (poll(ends, 3, static_cast<int>(left < 1000 ? left : 1000)) <= 0) continue;
    for (int i = 0; i < 3; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      const ssize_t count = read(ends[i].fd, block, sizeof block);
      if (count > 0) {
        texts[i]->append(block, static_cast<std::size_t>(count));
        if (texts[i]->size() > kMostBytes) {
          watched.end = RunEnd::kTooMuch;
          break;
        }
      } else if (count == 0 || errno != EINTR) {
        CloseEnd(*owners[i]);
        ends[i].fd = -1;
        if (i == 2) {
          while (waitpid(guard, &watched.status, 0) < 0 && errno == EINTR) {
          }
          watched.reaped = true;
        } else if (ends[0].fd < 0 && ends[1].fd < 0 && at_phase != nullptr) {
          at_phase(RunPhase::kStreamsClosed);
        }
      }
    }
    if (watched.end == RunEnd::kTooMuch) break;
  }
  watched.open_streams[0] = ends[0].fd >= 0;
  watched.open_streams[1] = ends[1].fd >= 0;
  return watched;
}

std::string Seconds(int seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string DescribeStop(const std::string& program, int seconds, const Watched& watched) {
  if (watched.end == RunEnd::kTooMuch) {
    return program + " wrote more than " + std::to_string(kMostOutputMebibytes) +
           " MiB, far more than a scaler file, and was stopped.";
  }
  if (watched.end == RunEnd::kTimedOut) {
    return program + " did not finish within " + Seconds(seconds) + " and was stopped.";
  }
  const std::string streams = watched.open_streams[0] && watched.open_streams[1]
                                  ? "standard output and error"
                              : watched.open_streams[0] ? "standard output"
                                                        : "standard error";
  return program + " ended, but a process it started still held its " + streams + " open after " +
         Seconds(seconds) + "; its process group was stopped.";
}

std::string DescribeEnd(const std::string& program, int status) {
  if (WIFSIGNALED(status))
    return program + " was killed by a signal (" + strsignal(WTERMSIG(status)) + ").";
  if (WEXITSTATUS(status) != 0)
    return program + " failed with exit status " + std::to_string(WEXITSTATUS(status)) + ".";
  return "";
}

}  // namespace

ProgramRun RunProgram(const std::string& program, int seconds, RunPhaseHook at_phase) {
  ProgramRun run;
  struct stat status {};
  if (stat(program.c_str(), &status) != 0) {
    run.fault =
        program + (errno == ENOENT ? " does not exist."
                                   : " cannot be run (" + std::string(strerror(errno)) + ").");
    return run;
  }
  if (S_ISDIR(status.st_mode)) {
    run.fault = program + " is a folder, not a program.";
    return run;
  }
  RunPipes pipes;
  if (!MakePipe(pipes.output) || !MakePipe(pipes.errors) || !MakePipe(pipes.report) ||
      !MakePipe(pipes.watch)) {
    run.fault = program + " cannot be run: no pipe (" + strerror(errno) + ").";
    ClosePipes(pipes);
    return run;
  }
  const pid_t guard = StartGuard(program, pipes);
  if (guard < 0) {
    run.fault = program + " cannot be run: no process (" + strerror(errno) + ").";
    ClosePipes(pipes);
    return run;
  }
  CloseEnd(pipes.output[1]);
  CloseEnd(pipes.errors[1]);
  CloseEnd(pipes.report[1]);
  CloseEnd(pipes.watch[0]);
  if (at_phase != nullptr) at_phase(RunPhase::kStarted);

  const Watched watched = CollectRun(
      guard, pipes, NowMilliseconds() + static_cast<long long>(seconds) * 1000, run, at_phase);
  if (watched.end != RunEnd::kEnded) {
    if (at_phase != nullptr) at_phase(RunPhase::kStopping);
    StopGroup(guard, watched.reaped);
    ClosePipes(pipes);
    run.end = watched.end;
    run.fault = DescribeStop(program, seconds, watched);
    return run;
  }
  // Whatever the program left in its group goes with it.
  if (at_phase != nullptr) at_phase(RunPhase::kEnded);
  StopGroup(guard, true);
  ClosePipes(pipes);
  int start_error = 0;
  if (watched.report.size() == sizeof start_error) {
    std::memcpy(&start_error, watched.report.data(), sizeof start_error);
    run.fault =
        program +
        (start_error == EACCES ? " cannot be run: it is not executable (" : " cannot be run (") +
        strerror(start_error) + ").";
    return run;
  }
  run.end = RunEnd::kEnded;
  run.fault = DescribeEnd(program, watched.status);
  return run;
}
