/*
 * Creates and removes the tests' files and folders, watches processes by polling, and runs a check
 * in a forked child under another user. The helpers report failure through their results, such as
 * an empty path, "<absent>" or 0, rather than by failing a test, so callers check what they get.
 * RunAsUnprivileged brings the check's text back through a pipe, because a child's memory is not
 * shared with its parent.
 */
#include "step_test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Uses lstat so that a link to a folder is unlinked itself and the folder it leads to is left
// alone.
void RemoveTree(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    // A test may have taken away the permissions needed to list and empty the folder.
    chmod(path.c_str(), 0700);
    if (DIR* entries = opendir(path.c_str())) {
      while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
      closedir(entries);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

void Pause(long milliseconds) {
  // For example, 1500 milliseconds become 1 second and 500000000 nanoseconds.
  const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  nanosleep(&pause, nullptr);
}

}  // namespace

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/korrin_step_XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) {
    path = name.data();
    chmod(path.c_str(), 0755);
  }
}

ScratchFolder::~ScratchFolder() {
  if (!path.empty()) RemoveTree(path);
}

void WriteFile(const std::string& path, const std::string& content, mode_t mode) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
  }
  // The mode is set after the stream has closed, so even mode 0 can be given to a file just
  // written, and the umask does not reduce it.
  chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<absent>";
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

std::string ListFolder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* entries = opendir(path.c_str())) {
    while (const dirent* entry = readdir(entries)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(entries);
  }
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

void WriteScript(const std::string& path, const std::string& commands) {
  WriteFile(path, "#!/bin/sh\n" + commands + "\n", 0755);
}

bool IsRunning(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  // Without a stat file, signal 0 only asks whether the process exists.
  if (!stat_file) return kill(pid, 0) == 0;
  std::string line;
  std::getline(stat_file, line);
  // The name in parentheses may itself hold a parenthesis, so the last one is sought. In "42 (a)
  // b) S 1" the state, S, stands two characters after it.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

bool EndsSoon(pid_t pid) {
  for (int i = 0; i < 250; ++i) {
    if (!IsRunning(pid)) return true;
    Pause(20);
  }
  return false;
}

pid_t WaitForPidFile(const std::string& path) {
  for (int i = 0; i < 250; ++i) {
    const std::string text = ReadFile(path);
    // The shell creates the file before echo fills it; the final newline shows that the number is
    // complete.
    if (!text.empty() && text != "<absent>" && text.back() == '\n')
      return static_cast<pid_t>(std::atoi(text.c_str()));
    Pause(20);
  }
  return 0;
}

bool IsRoot() { return geteuid() == 0; }

std::string RunAsUnprivileged(const std::function<std::string()>& work) {
  if (!IsRoot()) return "only root can run a check as another user";
  int result[2];
  if (pipe(result) != 0) return "no pipe";
  // Text still buffered would be copied into the child and could come out twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "no process";
  if (child == 0) {
    close(result[0]);
    std::string said;
    // The user goes last: without root's rights the groups could no longer be changed.
    if (setgroups(0, nullptr) != 0 || setresgid(kUnprivileged, kUnprivileged, kUnprivileged) != 0 ||
        setresuid(kUnprivileged, kUnprivileged, kUnprivileged) != 0) {
      said = std::string("cannot become the unprivileged user: ") + strerror(errno);
    } else {
      said = work();
    }
    ssize_t written = write(result[1], said.data(), said.size());
    (void)written;
    _exit(0);
  }
  // While the parent kept this end open, the read loop would never see the end of the pipe.
  close(result[1]);
  std::string said;
  char block[4096];
  ssize_t count;
  // Reading comes before waitpid, since a child blocked on a full pipe would never end.
  while ((count = read(result[0], block, sizeof block)) > 0)
    said.append(block, static_cast<std::size_t>(count));
  close(result[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the check's process did not end by itself";
  return said;
}
