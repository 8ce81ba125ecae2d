// From a generated scaler file to 68000 code bytes: the assembly text is the string of the
// file's one asm statement, assembled by the GNU assembler for the plain 68000; the labels and
// the bytes of the .data section are read back with nm and objcopy.
#ifndef KORRIN_M68K_M68K_ASSEMBLER_H
#define KORRIN_M68K_M68K_ASSEMBLER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct M68kToolPaths {
  std::string as;
  std::string nm;
  std::string objcopy;
};

// The tools the configure step found.
M68kToolPaths ConfiguredToolPaths();

// A generated file cut at its asm statement. The statement opens on a line that starts with
// asm(" and whose rest is the first line of the string (".data"); every following line up to
// the closing line "); is one more line of the string, taken raw.
struct GeneratedFileParts {
  std::string before_asm;  // the lines before the opening line
  std::string asm_text;    // the string of the asm statement, one line feed after each line
  std::string after_asm;   // the lines after the closing line
  int asm_first_line = 0;  // the file's line number (from 1) of the opening line
};

bool SplitGeneratedFile(const std::string& source, GeneratedFileParts* parts,
                        std::string* error);

struct AssembledCode {
  std::vector<uint8_t> data;                // the .data section; offset 0 is its start
  std::map<std::string, uint32_t> symbols;  // every label defined in .data, by its offset
  std::string assembler_messages;           // what the assembler printed; empty when clean
};

// Assembles with -m68000 --fatal-warnings. Fails on any assembler error or warning, on a label
// that is used but not defined, and on a label outside .data. With a source name, the
// assembler's messages name that file, counting the text's first line as `first_line`.
bool AssembleText(const M68kToolPaths& tools, const std::string& asm_text, AssembledCode* code,
                  std::string* error, const std::string& source_name = "", int first_line = 1);

// The symbols a linked program (an ELF file of the cross toolchain) defines, by address, as nm
// lists them.
bool ReadLinkedSymbols(const std::string& elf, std::map<std::string, uint32_t>* symbols,
                       std::string* error);

#endif  // KORRIN_M68K_M68K_ASSEMBLER_H
