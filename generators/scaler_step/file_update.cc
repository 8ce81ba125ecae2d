#include "file_update.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error) { return std::string("(") + strerror(error) + ")"; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads a whole file; false with errno set when it cannot.
bool ReadAll(const std::string& path, std::string& content) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  content.clear();
  char block[1 << 16];
  for (;;) {
    const ssize_t count = read(file, block, sizeof block);
    if (count > 0) {
      content.append(block, static_cast<std::size_t>(count));
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      close(file);
      errno = error;
      return false;
    }
  }
  close(file);
  return true;
}

// Writes all of `content`; false with errno set when it cannot.
bool WriteAll(int file, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t count = write(file, content.data() + done, content.size() - done);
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
      if (!S_ISDIR(status.st_mode)) return "The folder " + folder + " cannot be made: " + part + " is a file.";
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
    std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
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

void RemoveTemporaries(std::vector<FileUpdate>& updates) {
  for (FileUpdate& update : updates) {
    if (!update.temporary.empty()) unlink(update.temporary.c_str());
    update.temporary.clear();
  }
}

// Creates the file's temporary: a name of its tag and random characters, created exclusively, so
// that nothing that stands at that name, a link included, is ever written through. Sets
// update.temporary and returns the open file, or -1 with `fault` set.
int CreateTemporary(FileUpdate& update, const std::string& tag, std::string& fault) {
  const std::string folder = FolderOf(update.path);
  // A taken name is tried again with other random characters; 36^12 of them make a hundred
  // collisions in a row a sign that something else is wrong.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + "/." + tag + "." + RandomPart() + ".tmp";
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0) {
      update.temporary = name;
      return file;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      fault = "The folder " + folder + " is not writable: creating a file in it failed " + Reason(errno) + ".";
      return -1;
    }
    if (errno != EEXIST) {
      fault = "Creating a temporary file " + name + " for " + update.path + " failed " + Reason(errno) + ".";
      return -1;
    }
  }
  fault = "No free temporary name for " + update.path + " after 100 attempts.";
  return -1;
}

}  // namespace

bool FileHolds(const std::string& path, const std::string& content, std::string& fault) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) {
    fault = path + " is a folder, not a file.";
    return false;
  }
  // Anything but a regular file (a pipe, a device) is replaced unread. The size first: most stale
  // files are told apart by it without reading them.
  if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) != content.size()) return false;
  std::string held;
  if (!ReadAll(path, held)) {
    fault = path + " cannot be read " + Reason(errno) + ".";
    return false;
  }
  return held == content;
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
      const std::string stale = folder + "/" + name;
      struct stat status {};
      if (lstat(stale.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(stale.c_str());
    }
  }
  closedir(entries);
}

std::string LockFile(const std::string& path) {
  const std::string fault = MakeFolder(FolderOf(path));
  if (!fault.empty()) return fault;
  // Kept open until the process ends; the lock goes with it, however the process ends.
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) return "The lock file " + path + " cannot be opened " + Reason(errno) + ".";
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  while (fcntl(file, F_SETLKW, &lock) != 0) {
    if (errno != EINTR) return "The lock file " + path + " cannot be locked " + Reason(errno) + ".";
  }
  return "";
}

std::string ReplaceFiles(std::vector<FileUpdate>& updates, const std::vector<std::string>& tags) {
  std::string fault;
  for (FileUpdate& update : updates) {
    fault = MakeFolder(FolderOf(update.path));
    if (!fault.empty()) return fault;
  }
  for (std::size_t i = 0; i < updates.size() && fault.empty(); ++i) {
    const int file = CreateTemporary(updates[i], tags[i], fault);
    if (file < 0) break;
    const bool written = WriteAll(file, updates[i].content);
    const int write_error = errno;
    const bool closed = close(file) == 0;
    if (!written || !closed) {
      fault = "Writing " + updates[i].path + " failed " + Reason(written ? errno : write_error) + ".";
    }
  }
  // Everything is read back before anything is renamed.
  for (std::size_t i = 0; i < updates.size() && fault.empty(); ++i) {
    std::string held;
    if (!ReadAll(updates[i].temporary, held)) {
      fault = "Writing " + updates[i].path + " failed: its temporary file " + updates[i].temporary +
              " cannot be read back " + Reason(errno) + ".";
    } else if (held.size() != updates[i].content.size()) {
      fault = "Writing " + updates[i].path + " failed: only " + std::to_string(held.size()) + " of its " +
              std::to_string(updates[i].content.size()) + " bytes reached the disk.";
    } else if (held != updates[i].content) {
      fault = "Writing " + updates[i].path + " failed: its temporary file " + updates[i].temporary +
              " does not hold what was written.";
    }
  }
  if (!fault.empty()) {
    RemoveTemporaries(updates);
    return fault;
  }
  for (FileUpdate& update : updates) {
    if (rename(update.temporary.c_str(), update.path.c_str()) != 0) {
      fault += (fault.empty() ? "" : "\n") + std::string("Renaming ") + update.temporary + " over " + update.path +
               " failed " + Reason(errno) + ".";
      unlink(update.temporary.c_str());
    }
    update.temporary.clear();
  }
  return fault;
}
