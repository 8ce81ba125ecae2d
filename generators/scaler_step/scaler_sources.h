// What a generator's output must look like before it may replace a file, and the sources derived
// from it for current toolchains. Both work on the exact bytes the program wrote.
//
// A fragment is the banner and the height macro, one asm statement whose string holds the whole
// assembly on raw lines, asm("<first line> ... ");, and, from talvorn, the array sprite_delta
// after it. The assembly defines the kind's jump table and routines and refers to no routine it
// does not define.
#ifndef KORRIN_GENERATORS_SCALER_STEP_SCALER_SOURCES_H
#define KORRIN_GENERATORS_SCALER_STEP_SCALER_SOURCES_H

#include <string>
#include <vector>

#include "scaler_tables.h"

// The lines of a text, without their line feeds; a last line feed starts no line of its own.
// The tests split the writers' text with it too.
std::vector<std::string> SplitLines(const std::string& text);

// Empty when `text` is one complete fragment of `file` (the names it must hold are the file's:
// its height macro, jump table label and routine prefix); otherwise why it is not, in words
// that follow "is not a complete ... scaler file: ".
std::string FindFragmentFault(const ScalerFileDescription& file, const std::string& text);

struct DerivedSources {
  std::string assembly;  // a GNU assembler source
  std::string c_part;    // every line outside the asm statement
};

// The sources derived from a fragment that FindFragmentFault accepts. The assembly is the asm
// string's text with `section` (when not empty) for its first line, a .globl line after it for
// each jump table and routine label, and a closing .note.GNU-stack section, which tells the
// linker that the code needs no executable stack. Labels of either kind count. The C part is
// every other line, with a check before the first line that uses INTERNAL_REFERENCED that stops
// a compile which has not defined that macro.
DerivedSources DeriveSources(const std::string& fragment, const std::string& section);

#endif
