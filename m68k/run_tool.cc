/*
 * Starts one child process, waits for it to end and hands back its exit status with everything it
 * wrote. Both output streams go to files instead of pipes, so a child that writes a great deal
 * cannot block on a full pipe while the parent sits in waitpid. Where there is no exit status to
 * give, `failure` says why, so callers look at it before `exit_status`.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

ToolRun RunTool(const std::vector<std::string>& argv, const std::string& scratch_dir) {
  ToolRun run;
  if (argv.empty()) {
    run.failure = "no program given";
    return run;
  }
  // Each run gets its own output files, so runs in one scratch directory never mix.
  static int run_number = 0;
  // The count goes on across scratch directories: the first run of the process writes run1.out and
  // run1.err.
  std::string stem = scratch_dir + "/run" + std::to_string(++run_number);
  std::string out_path = stem + ".out";
  std::string err_path = stem + ".err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  // The pointers lead into `argv`, which outlives the spawn; the null pointer after them marks the
  // end of the vector.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn returns the error number itself and need not set errno.
  int spawn_error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) {
    run.failure = "cannot run " + argv[0] + ": " + ErrnoText(spawn_error);
    return run;
  }
  run.started = true;
  int status = 0;
  // A signal handled during the wait ends it early with EINTR; without the retry the child would
  // stay unreaped.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      run.failure = "waitpid failed: " + ErrnoText(errno);
      return run;
    }
  }
  if (WIFEXITED(status)) {
    run.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.failure = argv[0] + " ended by signal " + std::to_string(WTERMSIG(status));
  }
  std::string ignored;
  ReadWholeFile(out_path, &run.out, &ignored);
  ReadWholeFile(err_path, &run.err, &ignored);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return run;
}

bool RanCleanly(const ToolRun& run) {
  return run.started && run.failure.empty() && run.exit_status == 0;
}

std::string DescribeToolRun(const std::vector<std::string>& argv, const ToolRun& run) {
  std::ostringstream text;
  for (const std::string& arg : argv) text << arg << ' ';
  if (!run.failure.empty()) {
    text << "-> " << run.failure;
  } else {
    text << "-> exit status " << run.exit_status;
  }
  if (!run.err.empty()) text << "\n" << run.err;
  return text.str();
}
