// The assembly text of a generated file as the mutation checks edit it: its lines with their
// line numbers in the file, the routines by their labels, and the jump table's entries.
#ifndef KORRIN_TESTS_MUTATION_ASM_LISTING_H
#define KORRIN_TESTS_MUTATION_ASM_LISTING_H

#include <cstddef>
#include <string>
#include <vector>

#include "scaler_files.h"

struct AsmLine {
  std::string text;
  int file_line;  // counted from 1 in the generated file
};

struct RoutineText {
  int height;
  std::string label;
  int first;  // index of the label line
  int end;    // one past the routine's last line
};

struct EntryText {
  int entry_height;
  int first;  // index of the first of its four lines: set-up, jmp, set-up, jmp
};

struct AsmListing {
  std::vector<AsmLine> lines;  // the asm string; the first is the opening line's ".data"
  std::vector<RoutineText> routines;  // in file order
  int table_line = -1;                // index of the table label's line
  std::vector<EntryText> entries;     // entry heights 2, 4, ... in table order
};

// Line i of the listing and entry k of its table; both are counted in ints, as the edits count
// them.
inline const AsmLine& LineAt(const AsmListing& listing, int i) {
  return listing.lines[static_cast<std::size_t>(i)];
}
inline const std::string& LineText(const AsmListing& listing, int i) {
  return LineAt(listing, i).text;
}
inline const EntryText& EntryAt(const AsmListing& listing, int k) {
  return listing.entries[static_cast<std::size_t>(k)];
}

// Cuts the asm text of a loaded file into routines and entries. Fails when the text is not laid
// out as routines under their labels, then the table label and four lines per entry.
bool ReadAsmListing(const LoadedScalerFile& loaded, AsmListing* listing, std::string* error);

// The labels a line uses or defines: every identifier that starts with two underscores.
std::vector<std::string> LabelsIn(const std::string& line);

// True for a short branch, "bxx.s <label>".
bool IsShortBranch(const std::string& line);

// The label a line defines ("name:"), or "".
std::string LabelDefinedBy(const std::string& line);

// The routine of a height, or nullptr.
const RoutineText* RoutineOfHeight(const AsmListing& listing, int height);

#endif  // KORRIN_TESTS_MUTATION_ASM_LISTING_H
