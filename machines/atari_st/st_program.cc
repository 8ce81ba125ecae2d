#include "st_program.h"

#include <algorithm>

#include "memory_image.h"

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
