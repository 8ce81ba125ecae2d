// The two generated scaler files as the machine checks see them: where they are (the files
// the build generates, or others named by environment variables) and their code assembled for
// the 68000, once per process.
#ifndef KORRIN_TESTS_ATARI_ST_MACHINE_FILES_H
#define KORRIN_TESTS_ATARI_ST_MACHINE_FILES_H

#include <cstdint>
#include <string>

#include "expected_effect.h"
#include "m68k_assembler.h"

struct MachineFile {
  ScalerKind kind;
  const char* path_variable;  // environment variable that points the checks at another file
  const char* default_path;   // the file the build generates
  const char* table_label;
  int last_entry_height;      // the table has an entry for every even height from 2 to this
};

extern const MachineFile opaque_machine_file;
extern const MachineFile transparent_machine_file;

struct LoadedMachineFile {
  bool ok = false;
  std::string error;  // why not, with the path
  std::string path;
  AssembledCode code;
  uint32_t table = 0;  // the jump table's offset in the code
};

// The file at its path (the variable's value when set, else the generated file), read and
// assembled on first use; later calls return the same result.
const LoadedMachineFile& LoadMachineFile(const MachineFile& file);

// A file's text, assembled as if read from `path`.
LoadedMachineFile AssembleMachineFile(const MachineFile& file, const std::string& path,
                                      const std::string& source);

#endif  // KORRIN_TESTS_ATARI_ST_MACHINE_FILES_H
