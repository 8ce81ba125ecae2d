// Replacing files by what they should hold, so that each file is at any moment one complete
// content or absent: every file that differs is written to an exclusive temporary file beside it,
// read back, and renamed over it only when all of them are complete.
#ifndef KORRIN_GENERATORS_SCALER_STEP_FILE_UPDATE_H
#define KORRIN_GENERATORS_SCALER_STEP_FILE_UPDATE_H

#include <string>
#include <vector>

struct FileUpdate {
  std::string path;        // absolute
  std::string content;     // what it should hold
  std::string temporary;   // set while a temporary file of it exists
};

// Whether the file holds exactly `content`; sets `fault` when it is a folder or cannot be read.
bool FileHolds(const std::string& path, const std::string& content, std::string& fault);

// The tag of a file's temporaries, written from one build tree (whose lock file stands for it):
// no other tree and no other file shares it, and it is short, so that a temporary fits wherever
// its file's name does.
std::string TemporaryTag(const std::string& lock_path, const std::string& path);

// Removes the temporary files of `tag` that an interrupted run left in the file's folder. Only
// the holder of the tree's lock may call it: no run of that tree is writing them then.
void RemoveStaleTemporaries(const std::string& path, const std::string& tag);

// Holds an exclusive lock on `path` (made, with its folder, when missing) until the process
// ends. Empty on success, otherwise why not.
std::string LockFile(const std::string& path);

// Makes every file's folder, writes each content to a fresh temporary file (created exclusively,
// never through an existing name or link), reads them all back and renames them into place.
// Empty on success; otherwise what failed, after every temporary file was removed and nothing
// was renamed (unless a rename itself failed).
std::string ReplaceFiles(std::vector<FileUpdate>& updates, const std::vector<std::string>& tags);

#endif
