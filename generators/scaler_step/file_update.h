// Replacing files by what they should hold, so that each file is at any moment one complete
// content or absent and the files of one program change together: every file that differs is
// written to an exclusive temporary file beside it, flushed to the disk and read back, and the
// temporaries are renamed over the files only when all of them are complete. The file each
// rename replaces is kept under a second name until all of them have succeeded, so that a rename
// that fails undoes the ones before it.
#ifndef KORRIN_GENERATORS_SCALER_STEP_FILE_UPDATE_H
#define KORRIN_GENERATORS_SCALER_STEP_FILE_UPDATE_H

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// The system calls through which files are written and renamed; the tests put failing ones in.
struct FileCalls {
  ssize_t (*write)(int file, const void* data, std::size_t size);
  ssize_t (*pread)(int file, void* data, std::size_t size, off_t offset);
  int (*fsync)(int file);
  int (*close)(int file);
  int (*link)(const char* existing, const char* added);  // a second name; never follows a link
  int (*rename)(const char* from, const char* to);
};

extern const FileCalls kSystemFileCalls;

struct FileUpdate {
  std::string path;       // as given: absolute, or relative to the working folder
  std::string content;    // what it should hold
  std::string temporary;  // set while a temporary file of it exists
  bool written = false;   // it holds `content` now, renamed into place by this run
  bool replaced = false;  // with `written`: something stood at the path before
};

// Whether the file holds exactly `content`. A path that is not there, or is no regular file (a
// pipe, a device), does not; a folder, or a regular file that cannot be opened and read, sets
// `fault`, whatever its size: a file is never replaced unread.
bool FileHolds(const std::string& path, const std::string& content, std::string& fault);

// The tag of a file's temporaries, written from one build tree (whose lock file stands for it):
// no other tree and no other file shares it, and it is short, so that a temporary fits wherever
// its file's name does.
std::string TemporaryTag(const std::string& lock_path, const std::string& path);

// Removes the temporary files of `tag` that an interrupted run left in the file's folder. Only
// the holder of the tree's lock may call it: no run of that tree is writing them then.
void RemoveStaleTemporaries(const std::string& path, const std::string& tag);

// Holds an exclusive lock on `path` (made, with its folder, when missing) until the process
// ends. When another process holds it, says so on `notes`, naming that process, and waits for
// it as long as it takes. Empty on success, otherwise why not.
std::string LockFile(const std::string& path, std::FILE* notes);

// Makes the folders of `paths` and holds an exclusive lock on each until the process ends,
// taken in one order for every process, so that runs writing files into the same folders, of
// any build tree, do so one after the other. Waits like LockFile, saying for which folder. On a
// file system that cannot lock a folder it goes on without that lock. Empty on success,
// otherwise why not.
std::string LockFolders(const std::vector<std::string>& paths, std::FILE* notes);

// Makes every file's folder, writes each content to a fresh temporary file (created exclusively,
// never through an existing name or link), with the permission bits of the regular file it
// replaces, flushes it to the disk, reads it back and renames them all into place. Empty on
// success. Otherwise what failed, with every temporary file removed and every file as it was,
// `written` false; except where a file that was renamed could not be put back (it had no second
// name: the file system refused the link, or it is another user's in a sticky folder, where the
// second name could not be removed again), which keeps `written` and is named in the fault.
// Nothing is left in the folders but the files: no temporary, no second name.
std::string ReplaceFiles(std::vector<FileUpdate>& updates, const std::vector<std::string>& tags,
                         const FileCalls& calls = kSystemFileCalls);

#endif
