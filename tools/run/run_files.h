// The files of one run: a scratch folder of its own, which holds everything the emulator reads
// and writes and goes when the run ends, and whole files read and written there.
#ifndef KORRIN_TOOLS_RUN_RUN_FILES_H
#define KORRIN_TOOLS_RUN_RUN_FILES_H

#include <functional>
#include <string>

// Makes a folder of the run's own (under $TMPDIR or /tmp), hands it to `run`, and removes it with
// everything in it once `run` returns. False, with why in `error`, when the folder cannot be
// made; else what `run` returns.
bool InScratchFolder(const std::function<bool(const std::string& folder)>& run,
                     std::string* error);

bool ReadFile(const std::string& path, std::string* bytes, std::string* error);
bool WriteFile(const std::string& path, const std::string& bytes, std::string* error);

#endif  // KORRIN_TOOLS_RUN_RUN_FILES_H
