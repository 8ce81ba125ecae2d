/*
 * Stores and reads 16- and 32-bit values high byte first, whatever the host's byte order, a long
 * as two words. Nothing here checks an offset or grows the vector, so the bytes must exist
 * already.
 */
#include "memory_image.h"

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

// 1001 gives 1004, while 1004 stays 1004.
uint32_t AlignToLong(uint32_t value) { return (value + 3u) & ~3u; }
