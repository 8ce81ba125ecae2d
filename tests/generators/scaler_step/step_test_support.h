// What the build step's tests share: scratch folders, whole files, processes that are watched
// until they end, and a child process as an unprivileged user.
#ifndef KORRIN_TESTS_GENERATORS_SCALER_STEP_STEP_TEST_SUPPORT_H
#define KORRIN_TESTS_GENERATORS_SCALER_STEP_STEP_TEST_SUPPORT_H

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Anyone may enter it, so that a test may work in it as another user.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path;
};

void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644);
// The file's content, or "<absent>" when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);  // anything at the name, a dangling link included
// The names in a folder, sorted, "." and ".." left out.
std::string ListFolder(const std::string& path);

// A shell script at `path` that runs `commands`.
void WriteScript(const std::string& path, const std::string& commands);

// Whether the process is running: there and not a zombie (which only its reaper can remove).
bool IsRunning(pid_t pid);
// Whether it stopped running within a few seconds.
bool EndsSoon(pid_t pid);
// The process number a script wrote into a file, once the file holds it (0 after a few seconds
// without).
pid_t WaitForPidFile(const std::string& path);

// The uid and gid of an unprivileged user the tests work as, and another one, numbers that need
// no account. Root can become them.
constexpr uid_t kUnprivileged = 65534;
constexpr uid_t kOtherUser = 65533;
bool IsRoot();

// Runs `work` in a child process as kUnprivileged (with no supplementary groups) and returns what
// it returned, or why it could not run. Only root can do this.
std::string RunAsUnprivileged(const std::function<std::string()>& work);

#endif  // KORRIN_TESTS_GENERATORS_SCALER_STEP_STEP_TEST_SUPPORT_H
