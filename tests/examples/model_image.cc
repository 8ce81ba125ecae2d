/*
 * Loads a linked 68000 program into a CPU model and moves words and long words between the host
 * and the model's memory. The image is read from disk first and then copied into a machine, which
 * leaves it unchanged for further machines. Values cross as bytes, high byte first, whatever the
 * host's byte order, and the long-word functions build on the word ones.
 */
#include "model_image.h"

#include "m68k_assembler.h"
#include "run_tool.h"

bool ReadCpuModelImage(const std::string& stem, CpuModelImage* image, std::string* error) {
  std::string bin;
  if (!ReadWholeFile(stem + ".bin", &bin, error)) return false;
  image->bytes.assign(bin.begin(), bin.end());
  // The symbols must be read before the load address can be looked up among them; a failure from
  // here on leaves `image` with its bytes already replaced.
  if (!ReadLinkedSymbols(stem + ".elf", &image->symbols, error)) return false;
  return SymbolAddress(*image, "__image_start", &image->address, error);
}

bool OpenCpuModelWithImage(const CpuModelImage& image, M68kMachine* machine, std::string* error) {
  // The load is tried only once the machine has opened.
  return OpenMachine(machine, error) && LoadImage(machine, image.address, image.bytes, error);
}

bool SymbolAddress(const CpuModelImage& image, const std::string& name, uint32_t* address,
                   std::string* error) {
  const auto symbol = image.symbols.find(name);
  if (symbol == image.symbols.end()) {
    *error = "the image has no symbol " + name;
    return false;
  }
  *address = symbol->second;
  return true;
}

std::vector<uint16_t> ReadWords(M68kMachine* machine, uint32_t address, int count) {
  const auto n = static_cast<std::size_t>(count);
  std::vector<uint8_t> bytes(2 * n);
  ReadMemory(machine, address, bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::vector<uint16_t> words(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes 0x12, 0x34 give 0x1234.
    words[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  return words;
}

void WriteWords(M68kMachine* machine, uint32_t address, const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
  }
  WriteMemory(machine, address, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void WriteLongs(M68kMachine* machine, uint32_t address, const std::vector<uint32_t>& longs) {
  std::vector<uint16_t> words;
  for (uint32_t value : longs) {
    // High half first: 0x00012345 goes out as 0x0001, 0x2345.
    words.push_back(static_cast<uint16_t>(value >> 16));
    words.push_back(static_cast<uint16_t>(value));
  }
  WriteWords(machine, address, words);
}

std::vector<uint32_t> ReadLongs(M68kMachine* machine, uint32_t address, int count) {
  const std::vector<uint16_t> words = ReadWords(machine, address, 2 * count);
  std::vector<uint32_t> longs(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < longs.size(); ++i) {
    // Widened before the shift, as a uint16_t would promote to signed int and a high word from
    // 0x8000 up would reach its sign bit.
    longs[i] = static_cast<uint32_t>(words[2 * i]) << 16 | words[2 * i + 1];
  }
  return longs;
}
