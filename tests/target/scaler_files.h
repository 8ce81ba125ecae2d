// The two generated scaler files as the target checks see them: where they are, what their
// jump table looks like, and their code assembled for the 68000 (once per process).
#ifndef KORRIN_TESTS_TARGET_SCALER_FILES_H
#define KORRIN_TESTS_TARGET_SCALER_FILES_H

#include <cstdint>
#include <ostream>
#include <string>

#include "m68k_assembler.h"

enum class ScalerKind { kOpaque, kTransparent };

// How test names and messages show a kind.
void PrintTo(ScalerKind kind, std::ostream* out);

struct ScalerFile {
  ScalerKind kind;
  const char* name;            // the file's name, for messages
  const char* path_variable;   // environment variable that points the checks at another file
  const char* default_path;    // the file the build generates
  const char* table_label;     // the jump table's label
  const char* routine_prefix;  // routine labels: this prefix and the height in three digits
  int last_entry_height;       // the table has an entry for every even height from 2 to this
  uint32_t size_limit;         // routines and table stay below this many bytes
};

extern const ScalerFile opaque_file;
extern const ScalerFile transparent_file;

int EntryCount(const ScalerFile& file);

// The file to check: the environment variable's value when set, else the generated file.
std::string PathOf(const ScalerFile& file);

struct LoadedScalerFile {
  bool ok = false;
  std::string error;  // why not, with the path
  std::string path;
  GeneratedFileParts parts;
  AssembledCode code;
};

// Reads, splits and assembles the file on first use; later calls return the same result.
const LoadedScalerFile& LoadScalerFile(const ScalerFile& file);

std::string RoutineLabel(const ScalerFile& file, int routine_height);

#endif  // KORRIN_TESTS_TARGET_SCALER_FILES_H
