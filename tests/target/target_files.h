// The two generated scaler files as the target checks take them: the generated file of this
// build, or the file an environment variable names, loaded once per process.
#ifndef KORRIN_TESTS_TARGET_TARGET_FILES_H
#define KORRIN_TESTS_TARGET_TARGET_FILES_H

#include <cstdint>
#include <ostream>
#include <string>

#include "scaler_files.h"
#include "scaler_tables.h"

// How test names and messages show a kind.
void PrintTo(ScalerKind kind, std::ostream* out);

struct TargetFile {
  const ScalerFileDescription* file;
  const char* path_variable;  // environment variable that points the checks at another file
  const char* default_path;   // the file the build generates
  uint32_t size_limit;        // routines and table stay below this many bytes, so that every
                              // jmp's 16-bit displacement reaches its routine
};

const TargetFile& TargetFileOf(ScalerKind kind);

// The file to check: the environment variable's value when set, else the generated file.
std::string PathOf(const TargetFile& target);

// Reads, splits and assembles the file on first use; later calls return the same result.
const LoadedScalerFile& LoadTargetFile(ScalerKind kind);

#endif  // KORRIN_TESTS_TARGET_TARGET_FILES_H
