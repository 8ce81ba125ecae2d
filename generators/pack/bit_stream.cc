/*
 * Packs values into bytes and takes them out again, highest bit first. Both sides count the bits
 * used in the current byte, and 8 means that the next bit opens another one.
 */
#include "bit_stream.h"

void PutBits(BitWriter& writer, unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    // A new writer has used_bits 0 but no byte yet, so emptiness is tested too.
    if (writer.used_bits == 8 || writer.bytes.empty()) {
      writer.bytes.push_back(0);
      writer.used_bits = 0;
    }
    const unsigned bit = (value >> i) & 1u;
    // Value 5 in 3 bits on an empty writer sets bits 7 and 5: 0xa0.
    writer.bytes.back() = static_cast<uint8_t>(writer.bytes.back() | bit << (7 - writer.used_bits));
    ++writer.used_bits;
  }
}

BitReader StartBits(const std::vector<uint8_t>& bytes, std::size_t first_byte,
                    std::size_t end_byte) {
  BitReader reader;
  reader.bytes = &bytes;
  reader.position = first_byte;
  // Clamped, so that a range longer than the vector ends in overrun, not in a read outside it.
  reader.end = end_byte < bytes.size() ? end_byte : bytes.size();
  return reader;
}

unsigned GetBits(BitReader& reader, int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) {
    if (reader.used_bits == 8) {
      ++reader.position;
      reader.used_bits = 0;
    }
    unsigned bit = 0;
    // The position already stands one past the byte being read, hence the - 1.
    if (reader.position - 1 < reader.end) {
      bit = ((*reader.bytes)[reader.position - 1] >> (7 - reader.used_bits)) & 1u;
    } else {
      reader.overrun = true;
    }
    ++reader.used_bits;
    value = value << 1 | bit;
  }
  return value;
}
