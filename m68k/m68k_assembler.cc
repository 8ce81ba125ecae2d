/*
 * Gets the assembly text out of a generated C++ source and turns it into the bytes of its .data
 * section and a table of label offsets, by running the m68k cross tools. SplitGeneratedFile yields
 * the text and the line it starts on, which AssembleText can take as its first line. AssembleText
 * runs as, nm and objcopy in that order in one scratch directory, since the last two read the
 * object file the first writes, and a failed step skips the rest. ReadLinkedSymbols stands apart
 * and lists the symbols of an already linked file.
 */
#include "m68k_assembler.h"

#include <cstdio>
#include <sstream>

#include "run_tool.h"

M68kToolPaths ConfiguredToolPaths() {
  return M68kToolPaths{KORRIN_M68K_AS, KORRIN_M68K_NM, KORRIN_M68K_OBJCOPY};
}

bool SplitGeneratedFile(const std::string& source, GeneratedFileParts* parts,
                        std::string* error) {
  static const std::string kOpening = "asm(\"";
  static const std::string kClosing = "\");";
  *parts = GeneratedFileParts{};
  std::istringstream in(source);
  std::string line;
  int line_number = 0;
  enum { kBefore, kInside, kAfter } where = kBefore;
  while (std::getline(in, line)) {
    ++line_number;
    switch (where) {
      case kBefore:
        if (line.compare(0, kOpening.size(), kOpening) == 0) {
          parts->asm_first_line = line_number;
          parts->asm_text += line.substr(kOpening.size()) + "\n";
          where = kInside;
        } else {
          parts->before_asm += line + "\n";
        }
        break;
      case kInside:
        // The closing must be the whole line: with a trailing blank it falls through to the quote
        // test and is an error.
        if (line == kClosing) {
          where = kAfter;
        } else if (line.find('"') != std::string::npos) {
          // A quote would end the string literal here, not at the closing line.
          *error = "line " + std::to_string(line_number) + " inside the asm string holds a quote";
          return false;
        } else {
          parts->asm_text += line + "\n";
        }
        break;
      case kAfter:
        // No second asm statement is looked for; one would stay here as ordinary text.
        parts->after_asm += line + "\n";
        break;
    }
  }
  if (where == kBefore) {
    *error = "no line opens an asm statement (a line starting with asm(\")";
    return false;
  }
  if (where == kInside) {
    *error = "the asm statement opened on line " + std::to_string(parts->asm_first_line) +
             " has no closing line \");";
    return false;
  }
  return true;
}

namespace {

// The cross tools' object format. nm told it does not try the linker plugins installed for other
// formats (LLVM's among them), whose loading took most of its time: 30 ms a run against 3.
constexpr const char* kNmTarget = "--target=elf32-m68k";

// nm prints "<value> <type> <name>" for defined symbols and "<blanks> U <name>" for used but
// undefined ones.
bool ReadSymbols(const std::string& listing, AssembledCode* code, std::string* error) {
  std::istringstream in(listing);
  std::string line;
  std::string undefined;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first, second, third;
    fields >> first >> second >> third;
    // The blanks in place of a value are skipped by the extraction, so "U" lands in the first
    // field and the third stays empty.
    if (first == "U" && third.empty()) {
      // Gathered instead of failing at once, so that one message names all of them.
      undefined += " " + second;
      continue;
    }
    if (third.empty()) continue;
    // Only .data is copied out as bytes, so a label of another section would have no place in
    // them.
    if (second != "d" && second != "D") {
      *error = "label " + third + " is not in .data (nm type " + second + ")";
      return false;
    }
    // In an unlinked object the value is the offset from the start of .data: "0000001a" is byte 26
    // of the code's data.
    code->symbols[third] = static_cast<uint32_t>(std::stoul(first, nullptr, 16));
  }
  if (!undefined.empty()) {
    *error = "labels used but not defined:" + undefined;
    return false;
  }
  return true;
}

}  // namespace

bool AssembleText(const M68kToolPaths& tools, const std::string& asm_text, AssembledCode* code,
                  std::string* error, const std::string& source_name, int first_line) {
  *code = AssembledCode{};
  std::string dir = MakeScratchDirectory(error);
  if (dir.empty()) return false;
  const std::string source = dir + "/code.s";
  const std::string object = dir + "/code.o";
  const std::string data = dir + "/data.bin";
  // A line marker as the C preprocessor writes them: the assembler then counts lines from it.
  const std::string marker =
      source_name.empty() ? "" : "# " + std::to_string(first_line) + " \"" + source_name + "\"\n";
  bool ok = WriteWholeFile(source, marker + asm_text, error);

  if (ok) {
    std::vector<std::string> as_args = {tools.as, "-m68000", "--fatal-warnings", "-o", object,
                                        source};
    ToolRun as_run = RunTool(as_args, dir);
    // Kept before the run is judged, so that a caller has the messages of a failed run too.
    code->assembler_messages = as_run.err;
    if (!RanCleanly(as_run)) {
      *error = "the assembler rejected the text: " + DescribeToolRun(as_args, as_run);
      ok = false;
    }
  }
  if (ok) {
    std::vector<std::string> nm_args = {tools.nm, kNmTarget, object};
    ToolRun nm_run = RunTool(nm_args, dir);
    if (!RanCleanly(nm_run)) {
      *error = DescribeToolRun(nm_args, nm_run);
      ok = false;
    } else {
      ok = ReadSymbols(nm_run.out, code, error);
    }
  }
  if (ok) {
    // A raw binary has no header, so byte 0 of the file is the start of .data and the label
    // offsets index it directly.
    std::vector<std::string> objcopy_args = {tools.objcopy, "-O", "binary", "-j", ".data",
                                             object, data};
    ToolRun objcopy_run = RunTool(objcopy_args, dir);
    std::string bytes;
    if (!RanCleanly(objcopy_run)) {
      *error = DescribeToolRun(objcopy_args, objcopy_run);
      ok = false;
    } else if ((ok = ReadWholeFile(data, &bytes, error))) {
      code->data.assign(bytes.begin(), bytes.end());
    }
  }
  // The steps clear ok instead of returning, so failures reach this too.
  RemoveScratchDirectory(dir);
  return ok;
}

// Adds to the map without clearing it; a name met again takes the later address.
bool ReadLinkedSymbols(const std::string& elf, std::map<std::string, uint32_t>* symbols,
                       std::string* error) {
  const std::string scratch = MakeScratchDirectory(error);
  if (scratch.empty()) return false;
  const std::vector<std::string> argv = {ConfiguredToolPaths().nm, kNmTarget, "--defined-only",
                                         elf};
  const ToolRun run = RunTool(argv, scratch);
  RemoveScratchDirectory(scratch);
  if (!RanCleanly(run)) {
    *error = DescribeToolRun(argv, run);
    return false;
  }
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned address = 0;
    char type = 0;
    char name[256] = {};
    if (std::sscanf(line.c_str(), "%x %c %255s", &address, &type, name) == 3) {
      (*symbols)[name] = address;
    }
  }
  return true;
}
