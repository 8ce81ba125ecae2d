// A 68000 machine's memory as the host builds and reads it: big-endian words and longs in a byte
// image (a program, a ROM, records saved by the emulator or sent over its serial port).
#ifndef KORRIN_MACHINES_COMMON_MEMORY_IMAGE_H
#define KORRIN_MACHINES_COMMON_MEMORY_IMAGE_H

#include <cstdint>
#include <vector>

void PutLong(std::vector<uint8_t>* bytes, uint32_t offset, uint32_t value);
void PutWord(std::vector<uint8_t>* bytes, uint32_t offset, uint16_t value);
uint32_t GetLong(const std::vector<uint8_t>& bytes, uint32_t offset);
uint16_t GetWord(const std::vector<uint8_t>& bytes, uint32_t offset);

// `value` rounded up to a multiple of 4: where the next long-aligned piece of an image starts.
uint32_t AlignToLong(uint32_t value);

#endif  // KORRIN_MACHINES_COMMON_MEMORY_IMAGE_H
