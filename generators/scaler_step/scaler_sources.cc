/*
 * Checks the text a generator wrote and splits it into an assembler source and a C part.
 * FindFragmentFault tests the bytes, then the bounds of the asm statement, the height macro, the
 * labels and what follows the statement, and returns the first fault it meets. DeriveSources
 * repeats the split and the search but checks nothing itself, so it may run only on a fragment
 * that came through with an empty fault. Both use FindAsmStatement and LabelOfLine, so they agree
 * on where the statement lies and on what counts as a label.
 */
#include "scaler_sources.h"

#include <cstddef>
#include <cstdio>
#include <set>
#include <vector>

namespace {

// These are arrays, not pointers, because sizeof kOpening - 1 is used as the length of the
// opening: 5 characters, without the terminating null.
const char kOpening[] = "asm(\"";
const char kClosing[] = "\");";

// compare cuts the count to what the text holds, so a text shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test must come first: the subtraction would wrap for a shorter text, and compare
  // throws when its position is past the end.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Where the asm statement opens and closes, as line numbers; found by FindFragmentFault.
struct AsmStatement {
  std::size_t opening;
  std::size_t closing;
};

AsmStatement FindAsmStatement(const std::vector<std::string>& lines) {
  // lines.size() stands for "not found" in both fields; without an opening, the closing stays
  // unfound too.
  AsmStatement statement{lines.size(), lines.size()};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (statement.opening == lines.size() && StartsWith(lines[i], kOpening)) statement.opening = i;
    // A closing counts only from the opening on and only as a whole line. The opening line starts
    // with other text, so closing is always greater than opening once both are found.
    if (statement.opening != lines.size() && lines[i] == kClosing) {
      statement.closing = i;
      break;
    }
  }
  return statement;
}

// The symbol a label line defines, or "" when it is no jump table or routine label: a jump table
// label or a routine prefix with three digits, of either file, then a colon.
std::string LabelOfLine(const std::string& line) {
  for (const ScalerFileDescription* file : {&kOpaqueFile, &kTransparentFile}) {
    if (StartsWith(line, std::string(file->table_label) + ":")) return file->table_label;
  }
  for (const ScalerFileDescription* file : {&kOpaqueFile, &kTransparentFile}) {
    const std::string prefix = file->routine_prefix;
    // The size test keeps the index of the colon inside the line. Text after the colon is allowed
    // and is not part of the label returned.
    if (line.size() > prefix.size() + 3 && StartsWith(line, prefix) &&
        line[prefix.size() + 3] == ':') {
      bool digits = true;
      for (std::size_t i = prefix.size(); i < prefix.size() + 3; ++i) {
        digits = digits && line[i] >= '0' && line[i] <= '9';
      }
      if (digits) return line.substr(0, prefix.size() + 3);
    }
  }
  return "";
}

// The format must hold exactly one %s and no other conversion. A result longer than 255 characters
// is cut.
std::string Describe(const char* format, const std::string& value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value.c_str());
  return text;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line feed is still taken; start then becomes size + 1, which ends the
    // loop. "a\n\nb" gives "a", "" and "b", and an empty text gives no lines.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string FindFragmentFault(const ScalerFileDescription& file, const std::string& text) {
  if (text.empty()) return "it is empty";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that a byte such as 0xe9 is printed with two hex digits and not sign-extended.
    // Tabs and carriage returns are refused as well.
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte != '\n' && (byte < 0x20 || byte > 0x7e)) {
      char what[128];
      std::snprintf(what, sizeof what, "it holds the byte 0x%02x at offset %zu, where only "
                    "printable ASCII and line feeds belong", byte, i);
      return what;
    }
  }
  if (text.back() != '\n') return "its last line is incomplete (the output is cut short)";

  const std::vector<std::string> lines = SplitLines(text);
  const AsmStatement statement = FindAsmStatement(lines);
  if (statement.opening == lines.size()) return "it has no asm(\" ... \"); statement";
  if (statement.closing == lines.size()) return "its asm statement is not closed";
  for (std::size_t i = statement.closing + 1; i < lines.size(); ++i) {
    if (StartsWith(lines[i], kOpening) || lines[i] == kClosing) {
      return "it has more than one asm statement";
    }
  }

  bool height_defined = false;
  for (std::size_t i = 0; i < statement.opening; ++i) {
    // The blank after the name keeps a macro with a longer name that merely begins the same from
    // counting.
    height_defined =
        height_defined || StartsWith(lines[i], Describe("#define %s ", file.height_macro));
  }
  if (!height_defined)
    return Describe("it does not define %s before its asm statement", file.height_macro);

  // The asm string: its raw lines are the assembler's text only while they hold no quote or
  // escape sequence.
  std::set<std::string> defined;
  // References are collected first and compared after the whole string is read, since a routine
  // may be mentioned before its label.
  std::set<std::string> referred;
  const std::string prefix = file.routine_prefix;
  for (std::size_t i = statement.opening; i < statement.closing; ++i) {
    const std::string line =
        i == statement.opening ? lines[i].substr(sizeof kOpening - 1) : lines[i];
    if (line.find_first_of("\"\\") != std::string::npos) {
      return "a line of its asm string holds a quote or a backslash";
    }
    const std::string label = LabelOfLine(line);
    if (!label.empty() && !defined.insert(label).second)
      return Describe("it defines %s twice", label);
    // Every other mention of a routine is a reference: a jump table's jmp, a routine's bra.
    for (std::size_t at = line.find(prefix, 1); at != std::string::npos;
         at = line.find(prefix, at + 1)) {
      const std::string symbol = line.substr(at, prefix.size() + 3);
      // substr may return fewer characters at the end of a line; LabelOfLine then finds no three
      // digits and the mention is ignored. A prefix straight after an underscore is taken as the
      // tail of a longer name. The search starts at column 1, so the character before always
      // exists and a label at the line's start is not its own reference.
      if (line[at - 1] != '_' && LabelOfLine(symbol + ":") == symbol) referred.insert(symbol);
    }
  }
  if (defined.count(file.table_label) == 0) {
    return Describe("its asm string has no %s label", file.table_label);
  }
  bool has_routine = false;
  // LabelOfLine accepts the labels of both kinds, so the set may hold routines of the other file;
  // only this file's prefix counts here.
  for (const std::string& label : defined) has_routine = has_routine || StartsWith(label, prefix);
  if (!has_routine) return Describe("its asm string defines no %s routine", prefix + "NNN");
  for (const std::string& symbol : referred) {
    if (defined.count(symbol) == 0)
      return Describe("its asm string refers to %s, which it does not define", symbol);
  }

  // After the statement: nothing from brenwick; sprite_delta from talvorn.
  std::size_t last = lines.size();
  while (last > statement.closing + 1 && lines[last - 1].empty()) --last;
  // Blank lines at the end are left out of last, so with the closing at index 40, last == 41 means
  // that nothing but blanks follows. In the other branch that same test comes first because the
  // later ones read the line after the closing.
  if (file.kind == ScalerKind::kOpaque) {
    if (last != statement.closing + 1) return "it goes on after its asm statement";
  } else if (last == statement.closing + 1 ||
             !StartsWith(lines[statement.closing + 1], "INTERNAL_REFERENCED ") ||
             lines[statement.closing + 1].find("sprite_delta[") == std::string::npos ||
             !EndsWith(lines[last - 1], "};")) {
    return "the array sprite_delta does not follow its asm statement, complete";
  }
  return "";
}

DerivedSources DeriveSources(const std::string& fragment, const std::string& section) {
  const std::vector<std::string> lines = SplitLines(fragment);
  const AsmStatement statement = FindAsmStatement(lines);
  DerivedSources sources;

  std::string first_line = lines[statement.opening].substr(sizeof kOpening - 1);
  // The section replaces the whole first line of the asm string; the line that stood there is
  // dropped.
  if (!section.empty()) first_line = section;
  std::string globals;
  std::string rest;
  for (std::size_t i = statement.opening; i < statement.closing; ++i) {
    const std::string line = i == statement.opening ? first_line : lines[i];
    const std::string label = LabelOfLine(line);
    // Collected apart from the other lines, so that the .globl lines stand together right after
    // the first line, ahead of the code they name.
    if (!label.empty()) globals += ".globl " + label + "\n";
    if (i != statement.opening) rest += line + "\n";
  }
  sources.assembly =
      first_line + "\n" + globals + rest + ".section .note.GNU-stack,\"\",@progbits\n";

  bool checked = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The opening and closing lines are skipped along with the asm text, so no part of the
    // statement reaches the C part.
    if (i >= statement.opening && i <= statement.closing) continue;
    // checked lets the guard in only once, before the first use; a text that does not use the
    // macro gets none.
    if (!checked && StartsWith(lines[i], "INTERNAL_REFERENCED")) {
      sources.c_part +=
          "#ifndef INTERNAL_REFERENCED\n"
          "#error \"define INTERNAL_REFERENCED (empty for an array with external linkage, or "
          "static) before this file\"\n"
          "#endif\n";
      checked = true;
    }
    sources.c_part += lines[i] + "\n";
  }
  return sources;
}
