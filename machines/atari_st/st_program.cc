#include "st_program.h"

#include <algorithm>

namespace {

constexpr uint16_t kGemdosMagic = 0x601a;  // bra.s over the header, as every such file starts
constexpr uint32_t kHeaderSize = 28;

}  // namespace

std::vector<uint8_t> GemdosProgram(const std::vector<uint8_t>& image) {
  // After the image, the relocation list: a first offset of 0 means nothing to relocate.
  std::vector<uint8_t> file(kHeaderSize + image.size() + 4, 0);
  PutWord(&file, 0, kGemdosMagic);
  PutLong(&file, 2, static_cast<uint32_t>(image.size()));  // text; data, bss, symbols stay 0
  std::copy(image.begin(), image.end(), file.begin() + kHeaderSize);
  return file;
}

void PutLong(std::vector<uint8_t>* bytes, uint32_t offset, uint32_t value) {
  PutWord(bytes, offset, static_cast<uint16_t>(value >> 16));
  PutWord(bytes, offset + 2, static_cast<uint16_t>(value));
}

void PutWord(std::vector<uint8_t>* bytes, uint32_t offset, uint16_t value) {
  (*bytes)[offset] = static_cast<uint8_t>(value >> 8);
  (*bytes)[offset + 1] = static_cast<uint8_t>(value);
}

uint32_t GetLong(const std::vector<uint8_t>& bytes, uint32_t offset) {
  return static_cast<uint32_t>(GetWord(bytes, offset)) << 16 | GetWord(bytes, offset + 2);
}

uint16_t GetWord(const std::vector<uint8_t>& bytes, uint32_t offset) {
  return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}
