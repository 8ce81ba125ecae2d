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

// The layout of the files checked. KORRIN_SCALERS_LAYOUT=fast checks the fast files instead of
// the standard ones: the same calls, the same expected effect, and their own rule for the stubs.
// The target checks take both layouts in one process; there the variable says only which
// layout's files the path variables below replace.
enum class TargetLayout { kStandard, kFast };

TargetLayout CheckedLayout();

// How test names and messages show a layout: "Standard" or "Fast".
const char* LayoutName(TargetLayout layout);
void PrintTo(TargetLayout layout, std::ostream* out);

struct TargetFile {
  const ScalerFileDescription* file;
  TargetLayout layout;
  const char* path_variable;  // environment variable that points the checks at another file
                              // (of the checked layout)
  const char* default_path;   // the file the build generates
  uint32_t size_limit;        // routines and table stay below this many bytes, so that every
                              // jmp's 16-bit displacement reaches its routine
  bool jump_first;  // a stub with nothing to set up may be the jmp first and 4 bytes never run
};

// The file of a kind in the checked layout, or in the one given.
const TargetFile& TargetFileOf(ScalerKind kind);
const TargetFile& TargetFileOf(ScalerKind kind, TargetLayout layout);

// The file to check: the environment variable's value when set and the file is of the checked
// layout, else the generated file.
std::string PathOf(const TargetFile& target);

// Reads, splits and assembles the file on first use; later calls return the same result.
const LoadedScalerFile& LoadTargetFile(ScalerKind kind);
const LoadedScalerFile& LoadTargetFile(ScalerKind kind, TargetLayout layout);

#endif  // KORRIN_TESTS_TARGET_TARGET_FILES_H
