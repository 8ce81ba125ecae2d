/*
 * Turns the assembly text of a loaded scaler file into a list of lines and records where its
 * routines, jump table and table entries start, as indexes into that list. ReadAsmListing splits
 * the text first, then walks the routine labels up to the table's label, and places the entries by
 * arithmetic alone. The remaining functions work on a single line or look a routine up in the
 * finished listing.
 */
#include "asm_listing.h"

#include <cctype>

namespace {

bool IsLabelCharacter(char c) {
  // The cast matters because isalnum is undefined for negative char values.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '$';
}

// The routine height a label line names ("__scale046:" with the prefix "__scale"), or -1.
int RoutineHeightOf(const std::string& line, const std::string& prefix) {
  // The four extra characters are three digits and the colon, so "__scale46:" is rejected.
  if (line.size() != prefix.size() + 4 || line.compare(0, prefix.size(), prefix) != 0 ||
      line.back() != ':') {
    return -1;
  }
  int height = 0;
  for (std::size_t i = prefix.size(); i < prefix.size() + 3; ++i) {
    if (std::isdigit(static_cast<unsigned char>(line[i])) == 0) return -1;
    height = height * 10 + (line[i] - '0');
  }
  return height;
}

}  // namespace

std::vector<std::string> LabelsIn(const std::string& line) {
  std::vector<std::string> labels;
  std::size_t i = 0;
  while (i < line.size()) {
    if (!IsLabelCharacter(line[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && IsLabelCharacter(line[end])) ++end;
    // Runs are taken whole, so "__" in the middle of a word does not count; repeated labels are
    // kept in line order.
    if (line.compare(i, 2, "__") == 0) labels.push_back(line.substr(i, end - i));
    i = end;
  }
  return labels;
}

bool IsShortBranch(const std::string& line) {
  const std::string mnemonic = line.substr(0, line.find(' '));
  // Matches by shape, a five-character mnemonic such as "bne.s", so the unconditional "bra.s"
  // counts too.
  return mnemonic.size() == 5 && mnemonic[0] == 'b' && mnemonic.compare(3, 2, ".s") == 0;
}

// Returns an empty string unless the whole line is label characters and a final colon.
std::string LabelDefinedBy(const std::string& line) {
  if (line.empty() || line.back() != ':') return "";
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (!IsLabelCharacter(line[i])) return "";
  }
  return line.substr(0, line.size() - 1);
}

// On failure the error is set and the listing may be left partly filled.
bool ReadAsmListing(const LoadedScalerFile& loaded, AsmListing* listing, std::string* error) {
  *listing = AsmListing{};
  const std::string& text = loaded.parts.asm_text;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    listing->lines.push_back(AsmLine{text.substr(start, end - start),
                                     loaded.parts.asm_first_line +
                                         static_cast<int>(listing->lines.size())});
    start = end + 1;
  }
  const std::string prefix = loaded.file->routine_prefix;
  const std::string table = std::string(loaded.file->table_label) + ":";
  const int count = static_cast<int>(listing->lines.size());
  for (int i = 0; i < count; ++i) {
    const std::string& line = LineText(*listing, i);
    if (line == table) {
      listing->table_line = i;
      break;
    }
    const int height = RoutineHeightOf(line, prefix);
    if (height < 0) continue;
    // A routine's end is exclusive: the index of the next routine's label, or of the table's label
    // for the last one.
    if (!listing->routines.empty()) listing->routines.back().end = i;
    listing->routines.push_back(RoutineText{height, line.substr(0, line.size() - 1), i, i});
  }
  if (listing->table_line < 0 || listing->routines.empty()) {
    *error = loaded.path + ": no routines followed by the line " + table;
    return false;
  }
  listing->routines.back().end = listing->table_line;
  const int entry_lines = count - listing->table_line - 1;
  if (entry_lines != 4 * EntryCount(*loaded.file)) {
    *error = loaded.path + ": " + std::to_string(entry_lines) + " lines after " + table +
             ", not four for each of the " + std::to_string(EntryCount(*loaded.file)) + " entries";
    return false;
  }
  for (int k = 0; k < EntryCount(*loaded.file); ++k) {
    // Entry k serves height 2 + 2k; k = 22 is height 46 and starts 89 lines after the table's
    // label.
    listing->entries.push_back(EntryText{2 + 2 * k, listing->table_line + 1 + 4 * k});
  }
  return true;
}

// The pointer refers into the listing, so it must not outlive it; null means no routine has that
// height.
const RoutineText* RoutineOfHeight(const AsmListing& listing, int height) {
  for (const RoutineText& routine : listing.routines) {
    if (routine.height == height) return &routine;
  }
  return nullptr;
}
