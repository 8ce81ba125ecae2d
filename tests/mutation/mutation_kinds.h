// The kinds of one-line fault the mutation checks plant in a generated file's text, each kept
// assemblable: a table of kinds, each finding its sites in a routine or in a jump-table entry
// and saying how the text reads there once the fault is planted.
#ifndef KORRIN_TESTS_MUTATION_MUTATION_KINDS_H
#define KORRIN_TESTS_MUTATION_MUTATION_KINDS_H

#include <string>
#include <vector>

#include "asm_listing.h"

// The lines [first, first + count) of the listing replaced by `lines`.
struct Edit {
  int first = 0;
  int count = 0;
  std::vector<std::string> lines;
};

enum class MutationScope {
  kRoutine,  // inside one routine: runs through the entries that jump to it
  kEntry,    // inside one jump-table entry (an edit may reach into the next entry)
  kFile,     // the file as a whole: checked by loading the mutated file itself
};

struct MutationKind {
  const char* name;
  MutationScope scope;
  // Planted at every routine or entry, not only at the heights chosen to cover the regimes:
  // the faults that show only under some incoming condition codes (a branch on a flag its test
  // leaves alone, a shift through X) or only in the access log (a stray read).
  bool every_height;
  // Every site of the kind in the lines [first, end) of the listing (a routine's lines, label
  // included, or an entry's four lines), in order.
  std::vector<Edit> (*sites)(const AsmListing& listing, int first, int end);
};

// Every kind whose faults the target checks must catch.
const std::vector<MutationKind>& MutationKinds();

// The text of the listing with an edit applied, each line followed by a line feed.
std::vector<std::string> ApplyEdit(const std::vector<AsmLine>& lines, int first, int end,
                                   const Edit& edit);

#endif  // KORRIN_TESTS_MUTATION_MUTATION_KINDS_H
