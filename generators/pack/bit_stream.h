// The bits of a packed table: written and read most significant bit first, byte by byte, as the
// 68000 unpacker reads them (a byte shifted left through the carry).
#ifndef KORRIN_GENERATORS_PACK_BIT_STREAM_H
#define KORRIN_GENERATORS_PACK_BIT_STREAM_H

#include <cstdint>
#include <vector>

struct BitWriter {
  std::vector<uint8_t> bytes;
  int used_bits = 0;  // in the last byte, 0 to 8
};

// Appends the `count` low bits of `value` (count 1 to 16), highest first.
void PutBits(BitWriter& writer, unsigned value, int count);

struct BitReader {
  const std::vector<uint8_t>* bytes = nullptr;
  std::size_t position = 0;  // the next byte
  std::size_t end = 0;       // past the last byte of bits
  int used_bits = 8;         // of the byte before `position`; 8 when the next bit starts a byte
  bool overrun = false;      // a read went past the end (its bits read as zero)
};

// The bits of bytes [first_byte, end_byte).
BitReader StartBits(const std::vector<uint8_t>& bytes, std::size_t first_byte,
                    std::size_t end_byte);
unsigned GetBits(BitReader& reader, int count);

#endif  // KORRIN_GENERATORS_PACK_BIT_STREAM_H
