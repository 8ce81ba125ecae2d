#include "program_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Milliseconds on a clock that the wall clock's changes do not move.
long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A pipe whose ends are closed in the child by exec.
bool MakePipe(int ends[2]) {
  if (pipe(ends) != 0) return false;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  return true;
}

// In the child: standard streams set up, then the program. An exec that fails sends its errno
// through `report`; one that succeeds closes it.
[[noreturn]] void StartChild(const std::string& program, int output, int errors, int report,
                             const sigset_t& signal_mask) {
  setpgid(0, 0);
  // The program starts with the signal mask this step was started with (a mask outlives exec;
  // the handlers do not).
  sigprocmask(SIG_SETMASK, &signal_mask, nullptr);
  const int input = open("/dev/null", O_RDONLY);
  if (input >= 0) dup2(input, 0);
  dup2(output, 1);
  dup2(errors, 2);
  signal(SIGPIPE, SIG_DFL);
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), arguments);
  const int error = errno;
  ssize_t written = write(report, &error, sizeof error);
  (void)written;
  _exit(127);
}

// The running program's process group, for the handler below.
volatile sig_atomic_t running_group = 0;

// The program runs in a process group of its own, which an interrupt of the build (Ctrl-C to
// make's group) or a kill of this step does not reach: the handler ends it too, and reaps it,
// then this process the way the signal would have.
extern "C" void StopProgramAndDie(int signal_number) {
  if (running_group > 0) {
    kill(-static_cast<pid_t>(running_group), SIGKILL);
    waitpid(static_cast<pid_t>(running_group), nullptr, 0);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a program may write on either stream before it is stopped: a scaler file is some 170 kB,
// and a program that writes without end would otherwise fill the memory before its time is up.
const std::size_t kMostBytes = std::size_t{64} << 20;

std::string Signalled(const std::string& program, int signal_number) {
  return program + " was killed by a signal (" + strsignal(signal_number) + ").";
}

}  // namespace

ProgramRun RunProgram(const std::string& program, int seconds) {
  ProgramRun run;
  struct stat status {};
  if (stat(program.c_str(), &status) != 0) {
    run.fault = program + (errno == ENOENT ? " does not exist." : " cannot be run (" + std::string(strerror(errno)) + ").");
    return run;
  }
  if (S_ISDIR(status.st_mode)) {
    run.fault = program + " is a folder, not a program.";
    return run;
  }
  int output[2], errors[2], report[2];
  if (!MakePipe(output) || !MakePipe(errors) || !MakePipe(report)) {
    run.fault = program + " cannot be run: no pipe (" + strerror(errno) + ").";
    return run;
  }
  // The handler is in place, and the ending signals held back, before the program starts: a
  // signal that comes while this step is still between fork and noting the program's group
  // waits until the group is noted, so that the handler then ends the program too. (Without
  // that, a step killed in that instant died alone and left its program running.)
  struct sigaction stop {};
  stop.sa_handler = StopProgramAndDie;
  sigemptyset(&stop.sa_mask);
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) {
    sigaction(signal_number, &stop, nullptr);
    sigaddset(&ending, signal_number);
  }
  sigset_t signal_mask;
  sigprocmask(SIG_BLOCK, &ending, &signal_mask);
  const pid_t child = fork();
  if (child < 0) {
    sigprocmask(SIG_SETMASK, &signal_mask, nullptr);
    run.fault = program + " cannot be run: no process (" + strerror(errno) + ").";
    return run;
  }
  if (child == 0) StartChild(program, output[1], errors[1], report[1], signal_mask);
  setpgid(child, child);  // also here, so that the group exists before any kill
  running_group = child;
  sigprocmask(SIG_SETMASK, &signal_mask, nullptr);
  close(output[1]);
  close(errors[1]);
  close(report[1]);
  int exec_error = 0;
  ssize_t got;
  do got = read(report[0], &exec_error, sizeof exec_error); while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    waitpid(child, nullptr, 0);
    running_group = 0;
    close(output[0]);
    close(errors[0]);
    run.fault = program + (exec_error == EACCES ? " cannot be run: it is not executable (" : " cannot be run (") +
                strerror(exec_error) + ").";
    return run;
  }

  // Both streams read until they end, or until the time is up.
  const long long deadline = NowMilliseconds() + static_cast<long long>(seconds) * 1000;
  pollfd streams[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  std::string* texts[2] = {&run.output, &run.errors};
  int open_streams = 2;
  bool timed_out = false;
  bool too_much = false;
  char block[1 << 16];
  while (open_streams > 0 && !too_much) {
    const long long left = deadline - NowMilliseconds();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    const int ready = poll(streams, 2, static_cast<int>(left < 1000 ? left : 1000));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2 && ready > 0; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      const ssize_t count = read(streams[i].fd, block, sizeof block);
      if (count > 0) {
        texts[i]->append(block, static_cast<std::size_t>(count));
        too_much = too_much || texts[i]->size() > kMostBytes;
      } else if (count == 0 || errno != EINTR) {
        close(streams[i].fd);
        streams[i].fd = -1;
        --open_streams;
      }
    }
  }
  // The streams are closed; a program that goes on without them is still waited for, as long as
  // the time allows.
  int wait_status = 0;
  pid_t ended = 0;
  while (!timed_out && !too_much) {
    ended = waitpid(child, &wait_status, WNOHANG);
    if (ended != 0 && !(ended < 0 && errno == EINTR)) break;
    if (NowMilliseconds() >= deadline) {
      timed_out = true;
      break;
    }
    const timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }
  if (!timed_out) running_group = 0;  // reaped
  for (pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
  if (timed_out || too_much) {
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    running_group = 0;
    if (too_much) {
      run.fault = program + " wrote more than " + std::to_string(kMostBytes >> 20) +
                  " MiB, far more than a scaler file, and was stopped.";
      return run;
    }
    run.fault = program + " did not finish within " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                " and was stopped (the time limit is KORRIN_SCALERS_TIMEOUT, in seconds).";
    return run;
  }
  if (ended < 0) {
    run.fault = program + " cannot be waited for (" + strerror(errno) + ").";
    return run;
  }
  run.ended_by_itself = true;
  if (WIFSIGNALED(wait_status)) {
    run.fault = Signalled(program, WTERMSIG(wait_status));
  } else if (WEXITSTATUS(wait_status) != 0) {
    run.fault = program + " failed with exit status " + std::to_string(WEXITSTATUS(wait_status)) + ".";
  }
  return run;
}
