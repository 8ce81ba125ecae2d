// A program linked for the 68000 model (examples/reference-engine/platform/model/model.ld): its
// raw image, loaded at the address it was linked for, and its symbols, read from the ELF with nm.
#ifndef KORRIN_TESTS_EXAMPLES_MODEL_IMAGE_H
#define KORRIN_TESTS_EXAMPLES_MODEL_IMAGE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "m68k_machine.h"

struct CpuModelImage {
  std::map<std::string, uint32_t> symbols;
  uint32_t address = 0;  // where the first byte of the raw image goes: __image_start
  std::vector<uint8_t> bytes;
};

// Reads `<stem>.elf`'s symbols and `<stem>.bin`.
bool ReadCpuModelImage(const std::string& stem, CpuModelImage* image, std::string* error);

// A fresh CPU model with the image in place.
bool OpenCpuModelWithImage(const CpuModelImage& image, M68kMachine* machine, std::string* error);

// A symbol's address; false, with a message, when the image has no such symbol.
bool SymbolAddress(const CpuModelImage& image, const std::string& name, uint32_t* address,
                   std::string* error);

// Big-endian words and long words in the CPU model's memory.
std::vector<uint16_t> ReadWords(M68kMachine* machine, uint32_t address, int count);
void WriteWords(M68kMachine* machine, uint32_t address, const std::vector<uint16_t>& words);
void WriteLongs(M68kMachine* machine, uint32_t address, const std::vector<uint32_t>& longs);
std::vector<uint32_t> ReadLongs(M68kMachine* machine, uint32_t address, int count);

// Where the stack of a call starts: below the return address, far above every image.
constexpr uint32_t kCpuModelStackTop = 0x000f0000;

#endif  // KORRIN_TESTS_EXAMPLES_MODEL_IMAGE_H
