// Replacing a program's files: all of them or none, whichever system call fails (a table of
// failing calls through the seam), with what stood at each path put back as it was; the mode a
// file keeps; what the comparison of a file refuses; a sticky folder and an unwritable one as an
// unprivileged user; the temporaries of one tree apart from another's; and the locks of a tree
// and of a folder, which a second process waits for, saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_update.h"
#include "step_test_support.h"

namespace {

// The faults the fake system calls put in, for one case.
struct Faults {
  unsigned failing_renames = 0;  // bit n: the rename call n, from 0, fails with EPERM
  bool refuse_links = false;     // every link fails, as on a file system without hard links
  int write_error = 0;           // every write fails with this errno
  bool short_read = false;       // reading back stops halfway
  bool altered_read = false;     // reading back gets another first byte
  int fsync_error = 0;
  int close_error = 0;  // the file is closed, and the call fails with this errno
};

Faults faults;
int rename_calls = 0;

ssize_t FakeWrite(int file, const void* data, std::size_t size) {
  if (faults.write_error != 0) {
    errno = faults.write_error;
    return -1;
  }
  return write(file, data, size);
}

ssize_t FakePread(int file, void* data, std::size_t size, off_t offset) {
  if (faults.short_read && offset > 0) return 0;
  const ssize_t got = pread(file, data, size, offset);
  if (got > 1 && faults.short_read) return got / 2;
  if (got > 0 && faults.altered_read) static_cast<char*>(data)[0] ^= 1;
  return got;
}

int FakeFsync(int file) {
  if (faults.fsync_error != 0) {
    errno = faults.fsync_error;
    return -1;
  }
  return fsync(file);
}

int FakeClose(int file) {
  close(file);
  if (faults.close_error == 0) return 0;
  errno = faults.close_error;
  return -1;
}

int FakeLink(const char* existing, const char* added) {
  if (faults.refuse_links) {
    errno = EPERM;
    return -1;
  }
  return linkat(AT_FDCWD, existing, AT_FDCWD, added, 0);
}

int FakeRename(const char* from, const char* to) {
  const int call = rename_calls++;
  if ((faults.failing_renames >> call) & 1u) {
    errno = EPERM;
    return -1;
  }
  return rename(from, to);
}

const FileCalls kFakeCalls = {FakeWrite, FakePread, FakeFsync, FakeClose, FakeLink, FakeRename};

ino_t InodeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Whether `text` holds, from `at` on, `count` characters of `allowed`.
bool HoldsOf(const std::string& text, std::size_t at, std::size_t count, const char* allowed) {
  if (text.size() < at + count) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (std::strchr(allowed, text[i]) == nullptr || text[i] == '\0') return false;
  }
  return true;
}

// A fault with the scratch folder written <s> and every temporary or second name <tmp>: a name
// "/.", 16 hexadecimal digits, ".", 12 digits or small letters, ".tmp".
std::string Shown(const std::string& fault, const std::string& scratch) {
  std::string shown;
  for (std::size_t at = 0; at < fault.size();) {
    if (fault.compare(at, 2, "/.") == 0 && HoldsOf(fault, at + 2, 16, "0123456789abcdef") &&
        fault.compare(at + 18, 1, ".") == 0 &&
        HoldsOf(fault, at + 19, 12, "0123456789abcdefghijklmnopqrstuvwxyz") &&
        fault.compare(at + 31, 4, ".tmp") == 0) {
      shown += "/<tmp>";
      at += 35;
    } else {
      shown += fault[at++];
    }
  }
  for (std::size_t at = shown.find(scratch); at != std::string::npos; at = shown.find(scratch)) {
    shown.replace(at, scratch.size(), "<s>");
  }
  return shown;
}

// Three files of one program: out.c and out.h there, out.s not yet; each gets new content.
struct ProgramFiles {
  ScratchFolder scratch;
  std::vector<FileUpdate> updates;
  std::vector<std::string> tags;
  ino_t old_c = 0, old_h = 0;

  ProgramFiles() {
    WriteFile(Path("out.c"), "old c\n");
    WriteFile(Path("out.h"), "old h\n");
    old_c = InodeOf(Path("out.c"));
    old_h = InodeOf(Path("out.h"));
    for (const char* name : {"out.c", "out.s", "out.h"}) {
      updates.push_back({Path(name), std::string("new ") + name[4] + "\n", "", false, false});
      tags.push_back(TemporaryTag(Path("lock"), Path(name)));
    }
  }
  std::string Path(const std::string& name) const { return scratch.path + "/" + name; }
};

struct ReplaceCase {
  const char* what;
  Faults faults;
  const char* fault;        // <s> the scratch folder, <tmp> a temporary or second name
  const char* contents[3];  // out.c, out.s, out.h afterwards
};

TEST(ReplaceFiles, AllOfAProgramsFilesOrNoneWhicheverCallFails) {
  const char* kOld[3] = {"old c\n", "<absent>", "old h\n"};
  const char* kNew[3] = {"new c\n", "new s\n", "new h\n"};
  Faults rename_refused_last;
  rename_refused_last.failing_renames = 1u << 2;
  Faults undo_refused = rename_refused_last;
  undo_refused.failing_renames |= 1u << 3;
  Faults no_links_last = rename_refused_last;
  no_links_last.refuse_links = true;
  Faults no_links_second;
  no_links_second.refuse_links = true;
  no_links_second.failing_renames = 1u << 1;
  Faults first, second, full, short_read, altered, unflushed, unclosed;
  first.failing_renames = 1u << 0;
  second.failing_renames = 1u << 1;
  full.write_error = ENOSPC;
  short_read.short_read = true;
  altered.altered_read = true;
  unflushed.fsync_error = EIO;
  unclosed.close_error = EIO;
  const ReplaceCase cases[] = {
      {"every call succeeds", Faults{}, "", {kNew[0], kNew[1], kNew[2]}},
      {"the first rename fails",
       first,
       "Renaming <s>/<tmp> over <s>/out.c failed (Operation not permitted).",
       {kOld[0], kOld[1], kOld[2]}},
      {"the second rename fails: the first is undone",
       second,
       "Renaming <s>/<tmp> over <s>/out.s failed (Operation not permitted).",
       {kOld[0], kOld[1], kOld[2]}},
      {"the last rename fails: both before it are undone",
       rename_refused_last,
       "Renaming <s>/<tmp> over <s>/out.h failed (Operation not permitted).",
       {kOld[0], kOld[1], kOld[2]}},
      {"a rename back fails too: that file is named",
       undo_refused,
       "Renaming <s>/<tmp> over <s>/out.h failed (Operation not permitted).\n<s>/out.c was "
       "replaced and cannot be "
       "put back: renaming <s>/<tmp> back failed (Operation not permitted).",
       {kNew[0], kOld[1], kOld[2]}},
      // Without links, the files that cannot be put back are renamed last: only one of them
      // before the failing one stays replaced.
      {"no second names, the last rename fails",
       no_links_last,
       "Renaming <s>/<tmp> over <s>/out.h failed (Operation not permitted).\n<s>/out.c was "
       "replaced and cannot be "
       "put back: the file system took no second name to keep the file it replaced.",
       {kNew[0], kOld[1], kOld[2]}},
      {"no second names, the first of those renames fails",
       no_links_second,
       "Renaming <s>/<tmp> over <s>/out.c failed (Operation not permitted).",
       {kOld[0], kOld[1], kOld[2]}},
      {"a full disk",
       full,
       "Writing <s>/out.c failed (No space left on device).",
       {kOld[0], kOld[1], kOld[2]}},
      {"half the file read back",
       short_read,
       "Writing <s>/out.c failed: only 3 of its 6 bytes reached the disk.",
       {kOld[0], kOld[1], kOld[2]}},
      {"other bytes read back",
       altered,
       "Writing <s>/out.c failed: its temporary file <s>/<tmp> does not hold what was written.",
       {kOld[0], kOld[1], kOld[2]}},
      {"no flush to the disk",
       unflushed,
       "Writing <s>/out.c failed: flushing it to the disk failed (Input/output error).",
       {kOld[0], kOld[1], kOld[2]}},
      {"a close that fails",
       unclosed,
       "Writing <s>/out.c failed (Input/output error).",
       {kOld[0], kOld[1], kOld[2]}},
  };
  for (const ReplaceCase& c : cases) {
    ProgramFiles files;
    faults = c.faults;
    rename_calls = 0;
    const std::string fault = ReplaceFiles(files.updates, files.tags, kFakeCalls);
    EXPECT_EQ(Shown(fault, files.scratch.path), c.fault) << c.what;
    const char* names[3] = {"out.c", "out.s", "out.h"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ReadFile(files.Path(names[i])), c.contents[i]) << c.what << ": " << names[i];
      EXPECT_EQ(files.updates[static_cast<std::size_t>(i)].written, c.contents[i] == kNew[i])
          << c.what << ": " << names[i];
    }
    // What was put back is the file that stood there, not a copy of it.
    if (c.contents[0] == kOld[0]) {
      EXPECT_EQ(InodeOf(files.Path("out.c")), files.old_c) << c.what;
    }
    if (c.contents[2] == kOld[2]) {
      EXPECT_EQ(InodeOf(files.Path("out.h")), files.old_h) << c.what;
    }
    // Nothing else is left: no temporary, no second name.
    EXPECT_EQ(ListFolder(files.scratch.path),
              Exists(files.Path("out.s")) ? "out.c out.h out.s" : "out.c out.h")
        << c.what;
  }
  faults = Faults{};
}

TEST(ReplaceFiles, ALinkAtAPathIsReplacedByAFileOrPutBack) {
  for (const bool rename_fails : {false, true}) {
    ProgramFiles files;
    WriteFile(files.Path("elsewhere"), "not to be written through\n");
    unlink(files.Path("out.h").c_str());
    ASSERT_EQ(symlink("elsewhere", files.Path("out.h").c_str()), 0);
    faults = Faults{};
    faults.failing_renames = rename_fails ? 1u << 2 : 0;
    rename_calls = 0;
    EXPECT_EQ(ReplaceFiles(files.updates, files.tags, kFakeCalls).empty(), !rename_fails);
    struct stat status {};
    ASSERT_EQ(lstat(files.Path("out.h").c_str(), &status), 0);
    EXPECT_EQ(S_ISLNK(status.st_mode), rename_fails);
    EXPECT_EQ(ReadFile(files.Path("out.h")),
              rename_fails ? "not to be written through\n" : "new h\n");
    EXPECT_EQ(ReadFile(files.Path("elsewhere")), "not to be written through\n");
  }
  faults = Faults{};
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(ReplaceFiles, ARewrittenFileKeepsItsModeAndANewOneTakesTheUmask) {
  ProgramFiles files;
  chmod(files.Path("out.c").c_str(), 0604);
  chmod(files.Path("out.h").c_str(), 0750);
  const mode_t umask_before = umask(027);
  EXPECT_EQ(ReplaceFiles(files.updates, files.tags), "");
  umask(umask_before);
  EXPECT_EQ(ModeOf(files.Path("out.c")), 0604u);
  EXPECT_EQ(ModeOf(files.Path("out.h")), 0750u);
  EXPECT_EQ(ModeOf(files.Path("out.s")), 0640u);
}

TEST(ReplaceFiles, AFolderMadeAtAPathIsNamedAndNothingIsRenamed) {
  ProgramFiles files;
  ASSERT_EQ(mkdir(files.Path("out.s").c_str(), 0755), 0);
  EXPECT_EQ(Shown(ReplaceFiles(files.updates, files.tags), files.scratch.path),
            "<s>/out.s is a folder, not a file.");
  EXPECT_EQ(ReadFile(files.Path("out.c")), "old c\n");
  EXPECT_EQ(ListFolder(files.scratch.path), "out.c out.h out.s");
}

TEST(FileHolds, ComparesRegularFilesAndNamesWhatItCannotRead) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  WriteFile(s + "/same", "content\n");
  WriteFile(s + "/shorter", "content");
  WriteFile(s + "/other", "CONTENT\n");
  ASSERT_EQ(symlink("same", (s + "/link").c_str()), 0);
  ASSERT_EQ(mkdir((s + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((s + "/pipe").c_str(), 0644), 0);
  const struct {
    const char* name;
    bool holds;
    std::string fault;
  } cases[] = {
      {"same", true, ""},
      {"link", true, ""},
      {"shorter", false, ""},
      {"other", false, ""},
      {"absent", false, ""},
      {"pipe", false, ""},
      {"folder", false, s + "/folder is a folder, not a file."},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_EQ(FileHolds(s + "/" + c.name, "content\n", fault), c.holds) << c.name;
    EXPECT_EQ(fault, c.fault) << c.name;
  }
}

TEST(FileHolds, AFileItCannotReadFailsWhateverItsSize) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  WriteFile(s + "/same_size", "CONTENT\n", 0);
  WriteFile(s + "/other_size", "other\n", 0);
  auto check = [&]() -> std::string {
    std::string said;
    for (const char* name : {"same_size", "other_size"}) {
      std::string fault;
      if (FileHolds(s + "/" + name, "content\n", fault)) said += std::string(name) + " held it. ";
      if (fault != s + "/" + name + " cannot be read (Permission denied).")
        said += name + (": " + fault + " ");
    }
    return said;
  };
  if (!IsRoot()) {
    EXPECT_EQ(check(), "");
    return;
  }
  chown((s + "/same_size").c_str(), kUnprivileged, kUnprivileged);
  chown((s + "/other_size").c_str(), kUnprivileged, kUnprivileged);
  EXPECT_EQ(RunAsUnprivileged(check), "");
}

// As an unprivileged user in a sticky folder (as /tmp is), a file of another user cannot be
// renamed over: it is renamed last, and its failure undoes the others. Nor does it get a second
// name, which the user could not remove again: not when the kernel refuses the link (mode 644,
// protected_hardlinks), nor when it would make one (mode 666, which the user may write).
TEST(ReplaceFiles, InAStickyFolderAnotherUsersFileUndoesTheOthers) {
  if (!IsRoot())
    GTEST_SKIP() << "needs root, to give a file to another user and to work as an unprivileged one";
  for (const mode_t mode : {mode_t{0644}, mode_t{0666}}) {
    SCOPED_TRACE(mode == 0644 ? "their file of mode 644" : "their file of mode 666");
    ScratchFolder scratch;
    const std::string s = scratch.path + "/sticky";
    ASSERT_EQ(mkdir(s.c_str(), 0755), 0);
    chmod(s.c_str(), 01777);
    WriteFile(s + "/own.c", "old own\n");
    WriteFile(s + "/theirs.h", "old theirs\n", mode);
    chown((s + "/own.c").c_str(), kUnprivileged, kUnprivileged);
    chown((s + "/theirs.h").c_str(), kOtherUser, kOtherUser);
    const ino_t own = InodeOf(s + "/own.c");
    const std::string said = RunAsUnprivileged([&]() -> std::string {
      std::vector<FileUpdate> updates = {{s + "/own.c", "new own\n", "", false, false},
                                         {s + "/new.s", "new\n", "", false, false},
                                         {s + "/theirs.h", "new theirs\n", "", false, false}};
      std::vector<std::string> tags;
      for (const FileUpdate& update : updates)
        tags.push_back(TemporaryTag(s + "/lock", update.path));
      const std::string fault = ReplaceFiles(updates, tags);
      std::string problems;
      if (Shown(fault, s) !=
          "Renaming <s>/<tmp> over <s>/theirs.h failed (Operation not permitted).") {
        problems += "fault: " + fault + "\n";
      }
      for (const FileUpdate& update : updates) {
        if (update.written) problems += update.path + " is marked written\n";
      }
      return problems;
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(ReadFile(s + "/own.c"), "old own\n");
    EXPECT_EQ(InodeOf(s + "/own.c"), own);
    EXPECT_EQ(ReadFile(s + "/theirs.h"), "old theirs\n");
    EXPECT_EQ(ListFolder(s), "own.c theirs.h");
    struct stat theirs {};
    ASSERT_EQ(stat((s + "/theirs.h").c_str(), &theirs), 0);
    EXPECT_EQ(theirs.st_nlink, 1u);
  }
}

TEST(ReplaceFiles, AFolderThatCannotBeWrittenToIsNamed) {
  ScratchFolder scratch;
  const std::string s = scratch.path + "/closed";
  ASSERT_EQ(mkdir(s.c_str(), 0555), 0);
  auto check = [&]() -> std::string {
    std::vector<FileUpdate> updates = {{s + "/x.c", "x\n", "", false, false}};
    return ReplaceFiles(updates, {TemporaryTag("", s + "/x.c")});
  };
  const std::string expected =
      "The folder " + s + " is not writable: creating a file in it failed (Permission denied).";
  EXPECT_EQ(IsRoot() ? RunAsUnprivileged(check) : check(), expected);
  EXPECT_EQ(ListFolder(s), "");
}

TEST(Temporaries, EachTreeAndFileHasItsOwnAndRemovesOnlyThose) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  const std::string mine = TemporaryTag(s + "/tree_a/lock", s + "/x.c");
  const std::string other_tree = TemporaryTag(s + "/tree_b/lock", s + "/x.c");
  const std::string other_file = TemporaryTag(s + "/tree_a/lock", s + "/y.c");
  EXPECT_NE(mine, other_tree);
  EXPECT_NE(mine, other_file);
  EXPECT_EQ(mine.size(), 16u);
  WriteFile(s + "/." + mine + ".aaaaaaaaaaaa.tmp", "stale");
  ASSERT_EQ(symlink("x.c", (s + "/." + mine + ".bbbbbbbbbbbb.tmp").c_str()), 0);  // a kept link
  ASSERT_EQ(mkdir((s + "/." + mine + ".cccccccccccc.tmp").c_str(), 0755), 0);
  WriteFile(s + "/." + other_tree + ".aaaaaaaaaaaa.tmp", "theirs");
  WriteFile(s + "/." + other_file + ".aaaaaaaaaaaa.tmp", "another file's");
  WriteFile(s + "/x.c.tmp", "a name of its own");
  RemoveStaleTemporaries(s + "/x.c", mine);
  std::vector<std::string> kept = {"." + other_file + ".aaaaaaaaaaaa.tmp",
                                   "." + other_tree + ".aaaaaaaaaaaa.tmp",
                                   "." + mine + ".cccccccccccc.tmp", "x.c.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(ListFolder(s), kept[0] + " " + kept[1] + " " + kept[2] + " " + kept[3]);
}

// A child process that takes a lock, says so on a pipe, and holds it until it is told to end.
struct LockHolder {
  pid_t pid = -1;
  int ready = -1;    // the child writes a byte here once it holds the lock
  int release = -1;  // closing it ends the child
};

LockHolder HoldInChild(const std::function<std::string()>& take, const std::string& notes) {
  int ready[2], release[2];
  LockHolder holder;
  if (pipe(ready) != 0 || pipe(release) != 0) return holder;
  std::fflush(nullptr);
  holder.pid = fork();
  if (holder.pid == 0) {
    // Only its own ends: another holder's end of `release` held here would keep that one alive.
    for (int file = 3; file < 1024; ++file) {
      if (file != ready[1] && file != release[0]) close(file);
    }
    if (!notes.empty()) {
      const int file = open(notes.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, 2);
    }
    if (!take().empty()) _exit(1);
    ssize_t written = write(ready[1], "!", 1);
    char byte;
    ssize_t got = read(release[0], &byte, 1);
    (void)written;
    (void)got;
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  holder.ready = ready[0];
  holder.release = release[1];
  return holder;
}

bool HoldsWithin(const LockHolder& holder, int milliseconds) {
  pollfd ready{holder.ready, POLLIN, 0};
  char byte;
  return poll(&ready, 1, milliseconds) == 1 && read(holder.ready, &byte, 1) == 1;
}

void EndHolder(LockHolder& holder) {
  close(holder.release);
  close(holder.ready);
  waitpid(holder.pid, nullptr, 0);
}

struct LockCase {
  const char* what;
  std::function<std::string(const std::string&scratch)> first, second;
  const char* waiting;  // what the second one says, <s> the scratch folder, <pid> the first
};

TEST(Locks, ASecondTakerWaitsSayingSoUntilTheFirstEnds) {
  const auto tree = [](const std::string& s) { return LockFile(s + "/tree/lock", stderr); };
  const LockCase cases[] = {
      {"a tree's lock file", tree, tree,
       "korrin-scaler-step: waiting for the lock file <s>/tree/lock, which process <pid> holds: "
       "another run of "
       "this step in the same build tree (one that is stopped holds it until it goes on).\n"},
      // The second takes a free folder as well, before or after the one it waits for.
      {"an output folder, reached from another file of it",
       [](const std::string& s) { return LockFolders({s + "/out/a.c"}, stderr); },
       [](const std::string& s) {
         return LockFolders({s + "/out/b.h", s + "/other/c.s", s + "/out/d.s"}, stderr);
       },
       "korrin-scaler-step: waiting for the folder <s>/out, where another run of this step, of "
       "this or another "
       "build tree, is writing (one that is stopped holds it until it goes on).\n"},
  };
  for (const LockCase& c : cases) {
    ScratchFolder scratch;
    const std::string s = scratch.path;
    LockHolder first = HoldInChild([&]() { return c.first(s); }, "");
    ASSERT_TRUE(HoldsWithin(first, 5000)) << c.what;
    LockHolder second = HoldInChild([&]() { return c.second(s); }, s + "/notes");
    EXPECT_FALSE(HoldsWithin(second, 100)) << c.what << ": the second taker did not wait";
    std::string waiting = c.waiting;
    waiting.replace(waiting.find("<s>"), 3, s);
    if (waiting.find("<pid>") != std::string::npos)
      waiting.replace(waiting.find("<pid>"), 5, std::to_string(first.pid));
    EXPECT_EQ(ReadFile(s + "/notes"), waiting) << c.what;
    EndHolder(first);
    EXPECT_TRUE(HoldsWithin(second, 5000)) << c.what << ": the second taker did not go on";
    EndHolder(second);
  }
}

// Two runs that lock the same two folders take them in one order, whatever the order of their
// files: otherwise each could hold one and wait for the other. While the first folder is held
// elsewhere, a run holds the second only if that comes first in the order, and so for either
// order of its files alike.
TEST(Locks, FoldersAreTakenInOneOrderWhateverTheOrderOfTheFiles) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  ASSERT_EQ(mkdir((s + "/x").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((s + "/y").c_str(), 0755), 0);
  const int x = open((s + "/x").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(x, LOCK_EX), 0);
  std::vector<bool> holds_y;
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{s + "/y/a.c", s + "/x/b.c"}, {s + "/x/b.c", s + "/y/a.c"}}) {
    LockHolder run = HoldInChild([&]() { return LockFolders(files, stderr); }, s + "/notes");
    EXPECT_FALSE(HoldsWithin(run, 100));
    const int y = open((s + "/y").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool y_free = flock(y, LOCK_EX | LOCK_NB) == 0;
    close(y);
    holds_y.push_back(!y_free);
    kill(run.pid, SIGKILL);
    EndHolder(run);
  }
  close(x);
  EXPECT_EQ(holds_y[0], holds_y[1]) << "the order of the files decided the order of the locks";
}

TEST(Locks, TheFolderLockMakesFoldersAndNamesOneItCannotMake) {
  ScratchFolder scratch;
  const std::string s = scratch.path;
  EXPECT_EQ(LockFolders({s + "/a/b/x.c"}, stderr), "");
  EXPECT_EQ(ListFolder(s + "/a"), "b");
  WriteFile(s + "/file", "");
  EXPECT_EQ(LockFolders({s + "/file/sub/x.c"}, stderr),
            "The folder " + s + "/file/sub cannot be made: " + s + "/file is a file.");
}

}  // namespace
