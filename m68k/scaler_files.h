// A generated scaler file made ready to run on the 68000: read, known by its banner, cut at its
// asm statement, assembled for the plain 68000, with its jump table and routines found by their
// labels. The
// one loader of the target checks, the cost report and the machine checks; what the files are
// called and how their tables are laid out comes from the generators' own description of them
// (scaler_tables.h).
#ifndef KORRIN_M68K_SCALER_FILES_H
#define KORRIN_M68K_SCALER_FILES_H

#include <cstdint>
#include <string>

#include "m68k_assembler.h"
#include "scaler_tables.h"

struct LoadedScalerFile {
  bool ok = false;
  std::string error;  // why not, with the path
  const ScalerFileDescription* file = nullptr;
  ScalerLayout layout = ScalerLayout::kStandard;  // as the banner's program name gives it
  std::string path;
  GeneratedFileParts parts;
  AssembledCode code;
  uint32_t table = 0;  // offset of the jump table's label in the code
};

// A file whose banner does not name a program that writes `file` (in either layout) is not
// loaded: its error names the program the banner names and the ones expected.
LoadedScalerFile LoadScalerFile(const ScalerFileDescription& file, const std::string& path);

// The same for a file's text in memory (a changed copy, say), named `path` in messages.
LoadedScalerFile LoadScalerText(const ScalerFileDescription& file, const std::string& path,
                                const std::string& source);

// Offset in the code of a stub (1 or 2) of the entry of an entry height.
uint32_t StubCodeOffset(const LoadedScalerFile& loaded, int entry_height, int stub);

// Offset in the code of a routine's label; false when the file has no such label.
bool RoutineCodeOffset(const LoadedScalerFile& loaded, int routine_height, uint32_t* offset);

#endif  // KORRIN_M68K_SCALER_FILES_H
