// What both generator programs do around their own GenerateScalers.
#ifndef KORRIN_GENERATORS_CORE_PROGRAM_ENTRY_H
#define KORRIN_GENERATORS_CORE_PROGRAM_ENTRY_H

#include <cstdio>

#include "text_out.h"

struct GeneratorProgram {
  const char* name;              // as the banner names it, "Brenwick"
  const char* command;           // as error messages name it, "brenwick"
  const char* revision_keyword;  // "$Revision: 1.4 $"
  void (*generate_scalers)(TextOut& out);
};

// Writes the banner and the program's file to stdout and returns the exit status.
int GeneratorMain(const GeneratorProgram& program);

// Flushes and closes `out`. On any write error, reports "<command>: write error: <reason>" on
// `err` and returns 1; otherwise returns 0.
int FinishOutput(std::FILE* out, const char* command, std::FILE* err);

#endif  // KORRIN_GENERATORS_CORE_PROGRAM_ENTRY_H
