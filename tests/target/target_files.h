// The generated scaler files as the checks take them, one per kind and layout: the file of this
// build, or the file the layout's own environment variable names (or a folder of files, PathOf),
// loaded once per process. A
// file's banner says which kind and layout it is; a file of another one is refused, with both
// named, before anything is checked.
#ifndef KORRIN_TESTS_TARGET_TARGET_FILES_H
#define KORRIN_TESTS_TARGET_TARGET_FILES_H

#include <cstdint>
#include <ostream>
#include <string>

#include "scaler_files.h"
#include "scaler_tables.h"

// How test names and messages show a kind ("opaque") and a layout ("Standard").
void PrintTo(ScalerKind kind, std::ostream* out);
void PrintTo(ScalerLayout layout, std::ostream* out);

struct TargetFile {
  const ScalerFileDescription* file;
  ScalerLayout layout;
  const char* path_variable;  // the environment variable that points the checks at another file
                              // of this kind and layout: KORRIN_OPAQUE_SCALERS_FAST, say
  const char* default_path;   // the file the build generates
  uint32_t size_limit;        // routines and table stay below this many bytes, so that every
                              // jmp's 16-bit displacement reaches its routine
  bool jump_first;  // a stub with nothing to set up may be the jmp first and 4 bytes never run
};

const TargetFile& TargetFileOf(ScalerKind kind, ScalerLayout layout);

// The file to check: the path variable's value when set; else, when KORRIN_SCALERS_FOLDER names
// a folder, the file of the generated file's name there; else the generated file. The folder is
// how the suite points the machine checks at each machine's unpacked code without taking a
// file's own variable from the user.
std::string PathOf(const TargetFile& target);

// A file's text loaded as the file of `target`: not ok, with both layouts or kinds named, when
// its banner names another program than the one that writes that file.
LoadedScalerFile LoadTargetText(const TargetFile& target, const std::string& path,
                                const std::string& text);

// Reads, checks and assembles the file of a kind and layout on first use (PathOf); later calls
// return the same result.
const LoadedScalerFile& LoadTargetFile(ScalerKind kind, ScalerLayout layout);

#endif  // KORRIN_TESTS_TARGET_TARGET_FILES_H
