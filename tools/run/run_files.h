// The files of a run: a scratch directory of its own, which holds everything an emulator or a
// tool reads and writes and goes when the run ends, and whole files read and written. The one
// home of these for korrin-run and for the development harness (m68k/, machines/).
#ifndef KORRIN_TOOLS_RUN_RUN_FILES_H
#define KORRIN_TOOLS_RUN_RUN_FILES_H

#include <functional>
#include <string>

// A new directory only this process uses, under $TMPDIR or /tmp; "" with why in `error` when it
// cannot be made.
std::string MakeScratchDirectory(std::string* error);
// Removes it with everything in it.
void RemoveScratchDirectory(const std::string& path);

// Makes a scratch directory, hands it to `run`, and removes it once `run` returns. False, with
// why in `error`, when it cannot be made; else what `run` returns.
bool InScratchDirectory(const std::function<bool(const std::string& directory)>& run,
                        std::string* error);

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error);
bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error);

#endif  // KORRIN_TOOLS_RUN_RUN_FILES_H
