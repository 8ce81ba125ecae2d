/*
 * Merges the code bytes with labels sorted by offset in one pass, so that a label stands directly
 * before the byte it names.
 */
#include "unpacked_file.h"

#include <map>

std::string UnpackedFileText(const LoadedScalerFile& loaded, const std::vector<uint8_t>& code,
                             uint32_t table_offset) {
  // The labels by offset: the routines' from the file, the table's from the unpacker.
  std::multimap<uint32_t, std::string> labels;
  for (const auto& symbol : loaded.code.symbols) {
    if (symbol.first.rfind(loaded.file->routine_prefix, 0) == 0) {
      labels.emplace(symbol.second, symbol.first);
    }
  }
  labels.emplace(table_offset, loaded.file->table_label);
  std::string text = loaded.parts.before_asm + "asm(\".data\n";
  auto label = labels.begin();
  std::string line;
  // Goes one step past the last byte, which flushes the unfinished line and still places a label
  // at the very end.
  for (uint32_t offset = 0; offset <= code.size(); ++offset) {
    const bool labelled = label != labels.end() && label->first == offset;
    // Pending bytes go out before a label, or it would name the address of an earlier byte.
    if ((labelled || offset == code.size() || line.size() > 70) && !line.empty()) {
      text += line + "\n";
      line.clear();
    }
    for (; label != labels.end() && label->first == offset; ++label) text += label->second + ":\n";
    if (offset == code.size()) break;
    line += line.empty() ? ".byte " : ",";
    line += std::to_string(code[offset]);
  }
  return text + "\");\n" + loaded.parts.after_asm;
}
