#include "file_update.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int LinkWithoutFollowing(const char* existing, const char* added) {
  return linkat(AT_FDCWD, existing, AT_FDCWD, added, 0);
}

std::string Reason(int error) { return std::string("(") + strerror(error) + ")"; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads a whole file; false with errno set when it cannot.
bool ReadAll(int file, std::string& content, const FileCalls& calls) {
  content.clear();
  char block[1 << 16];
  for (;;) {
    const ssize_t count =
        calls.pread(file, block, sizeof block, static_cast<off_t>(content.size()));
    if (count > 0) {
      content.append(block, static_cast<std::size_t>(count));
    } else if (count == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

// Writes all of `content`; false with errno set when it cannot.
bool WriteAll(int file, const std::string& content, const FileCalls& calls) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t count = calls.write(file, content.data() + done, content.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Makes a folder and its missing parents. A part that is a file is named in the fault.
std::string MakeFolder(const std::string& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return "";
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (stat(part.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode))
        return "The folder " + folder + " cannot be made: " + part + " is a file.";
      continue;
    }
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return "The folder " + folder + " cannot be made " + Reason(errno) + ".";
    }
  }
  return "";
}

// Twelve characters from the system's random source, of an alphabet that every file system takes.
std::string RandomPart() {
  unsigned char bytes[12] = {};
  const int source = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  ssize_t got = -1;
  if (source >= 0) {
    got = read(source, bytes, sizeof bytes);
    close(source);
  }
  if (got != static_cast<ssize_t>(sizeof bytes)) {
    // Without it, the clock and the process keep names apart.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mix =
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    for (unsigned char& byte : bytes) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string part;
  for (unsigned char byte : bytes) part += alphabet[byte % 36];
  return part;
}

// A name for a temporary or a second name of a file: its tag and random characters, in the
// file's folder. RemoveStaleTemporaries knows them by the tag.
std::string FreshName(const std::string& path, const std::string& tag) {
  return FolderOf(path) + "/." + tag + "." + RandomPart() + ".tmp";
}

// A taken name is tried again with other random characters; 36^12 of them make a hundred
// collisions in a row a sign that something else is wrong.
constexpr int kNameAttempts = 100;

// Creates the file's temporary, exclusively, so that nothing that stands at that name, a link
// included, is ever written through. Sets update.temporary and returns the open file, or -1 with
// `fault` set.
int CreateTemporary(FileUpdate& update, const std::string& tag, std::string& fault) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = FreshName(update.path, tag);
    const int file = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0) {
      update.temporary = name;
      return file;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      fault = "The folder " + FolderOf(update.path) +
              " is not writable: creating a file in it failed " + Reason(errno) + ".";
      return -1;
    }
    if (errno != EEXIST) {
      fault = "Creating a temporary file " + name + " for " + update.path + " failed " +
              Reason(errno) + ".";
      return -1;
    }
  }
  fault = "No free temporary name for " + update.path + " after " + std::to_string(kNameAttempts) +
          " attempts.";
  return -1;
}

// The temporary of one file, complete on the disk: written, flushed, read back through the same
// open file (which its permission bits cannot close) and given the permission bits of the
// regular file it replaces, or those a new file gets. Empty, or what failed.
std::string WriteTemporary(FileUpdate& update, const std::string& tag, const FileCalls& calls) {
  std::string fault;
  const int file = CreateTemporary(update, tag, fault);
  if (file < 0) return fault;
  const std::string writing = "Writing " + update.path + " failed";
  std::string held;
  if (!WriteAll(file, update.content, calls)) {
    fault = writing + " " + Reason(errno) + ".";
  } else if (calls.fsync(file) != 0) {
    fault = writing + ": flushing it to the disk failed " + Reason(errno) + ".";
  } else if (!ReadAll(file, held, calls)) {
    fault = writing + ": its temporary file " + update.temporary + " cannot be read back " +
            Reason(errno) + ".";
  } else if (held.size() < update.content.size()) {
    fault = writing + ": only " + std::to_string(held.size()) + " of its " +
            std::to_string(update.content.size()) + " bytes reached the disk.";
  } else if (held != update.content) {
    fault =
        writing + ": its temporary file " + update.temporary + " does not hold what was written.";
  }
  struct stat standing {};
  if (fault.empty() && lstat(update.path.c_str(), &standing) == 0 && S_ISREG(standing.st_mode) &&
      fchmod(file, standing.st_mode & 0777) != 0) {
    fault = writing + ": its temporary file cannot take the mode of the file it replaces " +
            Reason(errno) + ".";
  }
  if (calls.close(file) != 0 && fault.empty()) fault = writing + " " + Reason(errno) + ".";
  return fault;
}

// What stands at a file's path before its rename, and the second name that keeps it until
// every rename has succeeded.
struct Standing {
  bool exists = false;
  std::string kept;        // empty: nothing to keep, or no second name
  std::string why_unkept;  // with `exists` and no `kept`: why it has no second name
};

// Whether a second name of the file could be removed again. In a sticky folder (as /tmp is) only
// the file's owner or the folder's may remove a name of it: a link to another user's file there
// would stay behind, beside every later run's. (A privileged process could remove it; the rule
// does not guess at privileges, and such a file is only renamed last.)
bool SecondNameRemovable(const std::string& path, const struct stat& file) {
  struct stat folder {};
  if (stat(FolderOf(path).c_str(), &folder) != 0) return false;
  return (folder.st_mode & S_ISVTX) == 0 || file.st_uid == geteuid() || folder.st_uid == geteuid();
}

std::string KeepUnderSecondName(const std::string& path, const std::string& tag,
                                const FileCalls& calls) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = FreshName(path, tag);
    if (calls.link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  return "";
}

void RemoveNames(std::vector<FileUpdate>& updates, std::vector<Standing>& standing) {
  for (std::size_t i = 0; i < updates.size(); ++i) {
    if (!updates[i].temporary.empty()) unlink(updates[i].temporary.c_str());
    updates[i].temporary.clear();
    if (i < standing.size() && !standing[i].kept.empty()) unlink(standing[i].kept.c_str());
  }
}

// Puts back what stood at the renamed files' paths, the last renamed first; a file that cannot be
// put back keeps `written`, and the fault names it.
void UndoRenames(std::vector<FileUpdate>& updates, std::vector<Standing>& standing,
                 const std::vector<std::size_t>& renamed, const FileCalls& calls,
                 std::string& fault) {
  for (auto index = renamed.rbegin(); index != renamed.rend(); ++index) {
    FileUpdate& update = updates[*index];
    Standing& before = standing[*index];
    std::string why = before.why_unkept;
    if (!before.exists) {
      if (unlink(update.path.c_str()) == 0)
        update.written = false;
      else
        why = "removing it failed " + Reason(errno);
    } else if (!before.kept.empty()) {
      if (calls.rename(before.kept.c_str(), update.path.c_str()) == 0) {
        before.kept.clear();
        update.written = false;
      } else {
        why = "renaming " + before.kept + " back failed " + Reason(errno);
      }
    }
    if (update.written) {
      fault += "\n" + update.path + (before.exists ? " was replaced" : " was created") +
               " and cannot be put back: " + why + ".";
    }
  }
}

}  // namespace

const FileCalls kSystemFileCalls = {write, pread, fsync, close, LinkWithoutFollowing, rename};

bool FileHolds(const std::string& path, const std::string& content, std::string& fault) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) {
    fault = path + " is a folder, not a file.";
    return false;
  }
  // Anything but a regular file (a pipe, a device) is replaced unread.
  if (!S_ISREG(status.st_mode)) return false;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    fault = path + " cannot be read " + Reason(errno) + ".";
    return false;
  }
  // The size first: most stale files are told apart by it without reading them.
  std::string held;
  bool same =
      fstat(file, &status) == 0 && static_cast<std::uint64_t>(status.st_size) == content.size();
  if (same && !ReadAll(file, held, kSystemFileCalls)) {
    fault = path + " cannot be read " + Reason(errno) + ".";
    same = false;
  }
  close(file);
  return same && held == content;
}

std::string TemporaryTag(const std::string& lock_path, const std::string& path) {
  // 64-bit FNV-1a over both names.
  std::uint64_t hash = 14695981039346656037u;
  for (const std::string* name : {&lock_path, &path}) {
    for (const char c : *name) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211u;
    }
    hash ^= 0xff;
    hash *= 1099511628211u;
  }
  const char digits[] = "0123456789abcdef";
  std::string tag;
  for (int shift = 60; shift >= 0; shift -= 4) tag += digits[(hash >> shift) & 0xf];
  return tag;
}

void RemoveStaleTemporaries(const std::string& path, const std::string& tag) {
  const std::string folder = FolderOf(path);
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return;
  const std::string start = "." + tag + ".";
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (name.size() > start.size() + 4 && name.compare(0, start.size(), start) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      // A temporary, or the second name of a file that was being replaced (a link, when that
      // file was one).
      const std::string stale = folder + "/" + name;
      struct stat status {};
      if (lstat(stale.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) unlink(stale.c_str());
    }
  }
  closedir(entries);
}

std::string LockFile(const std::string& path, std::FILE* notes) {
  const std::string fault = MakeFolder(FolderOf(path));
  if (!fault.empty()) return fault;
  // Kept open until the process ends; the lock goes with it, however the process ends.
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) return "The lock file " + path + " cannot be opened " + Reason(errno) + ".";
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(file, F_SETLK, &lock) == 0) return "";
  if (errno == EACCES || errno == EAGAIN) {
    struct flock holder = lock;
    const bool known = fcntl(file, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
    std::fprintf(
        notes,
        "korrin-scaler-step: waiting for the lock file %s, which %s holds: another run of this "
        "step in the same build tree (one that is stopped holds it until it goes on).\n",
        path.c_str(),
        known ? ("process " + std::to_string(holder.l_pid)).c_str() : "another process");
    std::fflush(notes);
  }
  while (fcntl(file, F_SETLKW, &lock) != 0) {
    if (errno != EINTR) return "The lock file " + path + " cannot be locked " + Reason(errno) + ".";
  }
  return "";
}

std::string LockFolders(const std::vector<std::string>& paths, std::FILE* notes) {
  // Each folder once, in the order of its device and inode numbers: two runs that lock the same
  // folders take them in the same order, and never wait for each other in a circle.
  std::vector<std::tuple<dev_t, ino_t, std::string>> folders;
  for (const std::string& path : paths) {
    const std::string folder = FolderOf(path);
    const std::string fault = MakeFolder(folder);
    if (!fault.empty()) return fault;
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0)
      folders.emplace_back(status.st_dev, status.st_ino, folder);
  }
  std::sort(folders.begin(), folders.end());
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0 && std::get<0>(folders[i]) == std::get<0>(folders[i - 1]) &&
        std::get<1>(folders[i]) == std::get<1>(folders[i - 1])) {
      continue;
    }
    const std::string& folder = std::get<2>(folders[i]);
    // flock, not fcntl: a folder opens for reading only, which fcntl's exclusive lock refuses.
    // Kept open until the process ends, like the lock file.
    const int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) continue;
    if (flock(file, LOCK_EX | LOCK_NB) == 0) continue;
    if (errno != EWOULDBLOCK) {
      close(file);  // a file system without such locks (NFS): the folder goes unlocked
      continue;
    }
    std::fprintf(
        notes,
        "korrin-scaler-step: waiting for the folder %s, where another run of this step, of "
        "this or another build tree, is writing (one that is stopped holds it until it goes on).\n",
        folder.c_str());
    std::fflush(notes);
    while (flock(file, LOCK_EX) != 0) {
      if (errno != EINTR)
        return "The folder " + folder + " cannot be locked " + Reason(errno) + ".";
    }
  }
  return "";
}

std::string ReplaceFiles(std::vector<FileUpdate>& updates, const std::vector<std::string>& tags,
                         const FileCalls& calls) {
  for (FileUpdate& update : updates) {
    const std::string fault = MakeFolder(FolderOf(update.path));
    if (!fault.empty()) return fault;
  }
  std::vector<Standing> standing;
  std::string fault;
  for (std::size_t i = 0; i < updates.size() && fault.empty(); ++i)
    fault = WriteTemporary(updates[i], tags[i], calls);
  // Every temporary is complete before anything is renamed; what stands at each path gets its
  // second name. The files that can be put back are renamed first, so that a failed rename finds
  // all renamed files but, at most, the ones after the first without a second name.
  std::vector<std::size_t> order, last;
  for (std::size_t i = 0; i < updates.size() && fault.empty(); ++i) {
    standing.emplace_back();
    struct stat status {};
    if (lstat(updates[i].path.c_str(), &status) != 0) {
      order.push_back(i);
      continue;
    }
    if (S_ISDIR(status.st_mode)) {
      fault = updates[i].path + " is a folder, not a file.";
      break;
    }
    standing[i].exists = true;
    if (!SecondNameRemovable(updates[i].path, status)) {
      standing[i].why_unkept =
          "it is another user's file in a sticky folder, where a second name of it could not be "
          "removed again";
    } else {
      standing[i].kept = KeepUnderSecondName(updates[i].path, tags[i], calls);
      if (standing[i].kept.empty())
        standing[i].why_unkept = "the file system took no second name to keep the file it replaced";
    }
    (standing[i].kept.empty() ? last : order).push_back(i);
  }
  order.insert(order.end(), last.begin(), last.end());
  std::vector<std::size_t> renamed;
  for (std::size_t k = 0; k < order.size() && fault.empty(); ++k) {
    FileUpdate& update = updates[order[k]];
    if (calls.rename(update.temporary.c_str(), update.path.c_str()) != 0) {
      fault = "Renaming " + update.temporary + " over " + update.path + " failed " + Reason(errno) +
              ".";
      UndoRenames(updates, standing, renamed, calls, fault);
      break;
    }
    update.temporary.clear();
    update.written = true;
    update.replaced = standing[order[k]].exists;
    renamed.push_back(order[k]);
  }
  RemoveNames(updates, standing);
  return fault;
}
