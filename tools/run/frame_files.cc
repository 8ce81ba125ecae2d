/*
 * Checks the record an engine left in memory, copies the frame it describes out of a memory image,
 * and turns that frame into raw bytes or a PNG. ReadFrameRecord must accept a record before
 * FrameInMemory uses it, since the copy does no bounds checks of its own. RawFrame and PngFrame
 * need only the copied words. The PNG is put together in strings, and no state is kept between
 * calls.
 */
#include "frame_files.h"

#include <korrin/frame_record.h>

#include <algorithm>
#include <cstdio>

#include "machine_words.h"

namespace {

void PutLong(std::string* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<char>(value >> shift));
}

// The CRC of PNG chunks (ISO 3309), bit by bit: a frame's chunks are small.
uint32_t Crc32(const std::string& bytes, std::size_t from) {
  uint32_t crc = 0xffffffffu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<uint8_t>(bytes[i]);
    // The subtraction turns the low bit into a mask, 0 or 0xffffffff, so the polynomial is applied
    // only when a 1 is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutChunk(std::string* png, const char* type, const std::string& data) {
  PutLong(png, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so its start is marked after the
  // length.
  const std::size_t typed = png->size();
  *png += type;
  *png += data;
  PutLong(png, Crc32(*png, typed));
}

// A zlib stream of `data` in stored deflate blocks (at most 65535 bytes each), with its Adler-32.
std::string StoredZlib(const std::string& data) {
  std::string stream = "\x78\x01";
  std::size_t at = 0;
  // The body runs once even for empty data, as the stream needs a final block. 70000 bytes give
  // blocks of 65535 and 4465, and only the second is marked last.
  do {
    const std::size_t length = std::min<std::size_t>(65535, data.size() - at);
    stream.push_back(at + length == data.size() ? 1 : 0);  // the last block
    stream.push_back(static_cast<char>(length & 0xff));
    stream.push_back(static_cast<char>(length >> 8));
    // The length's ones' complement follows it, low byte first as well; a decoder checks one
    // against the other.
    stream.push_back(static_cast<char>(~length & 0xff));
    stream.push_back(static_cast<char>((~length >> 8) & 0xff));
    stream.append(data, at, length);
    at += length;
  } while (at < data.size());
  uint32_t a = 1;
  uint32_t b = 0;
  for (const char byte : data) {
    a = (a + static_cast<uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  PutLong(&stream, b << 16 | a);
  return stream;
}

}  // namespace

bool ReadFrameRecord(const std::string& record, uint32_t memory_bytes, FrameRecord* frame,
                     std::string* error) {
  // The size is tested first, so the tag is read only from a record long enough to hold it.
  if (record.size() < KORRIN_FRAME_RECORD_BYTES ||
      LongAt(record, KORRIN_FRAME_RECORD_TAG_AT) != KORRIN_FRAME_RECORD_TAG) {
    *error = "no frame record: the tag \"KFRM\" is not at its address";
    return false;
  }
  frame->frame = LongAt(record, KORRIN_FRAME_RECORD_FRAME_AT);
  frame->line_words = static_cast<int>(WordAt(record, KORRIN_FRAME_RECORD_LINE_WORDS_AT));
  frame->lines = static_cast<int>(WordAt(record, KORRIN_FRAME_RECORD_LINES_AT));
  frame->line_bytes = static_cast<int>(WordAt(record, KORRIN_FRAME_RECORD_LINE_BYTES_AT));
  const uint32_t reserved = WordAt(record, KORRIN_FRAME_RECORD_LINE_BYTES_AT + 2);
  // One past the frame's last byte, in 64 bits so that the sum cannot wrap. The last line counts
  // only its words, not the full step: 2 lines of 40 words, 100 bytes apart from address 4096, end
  // at 4096 + 100 + 80 = 4276.
  const uint64_t end = uint64_t{frame->frame} +
                       uint64_t(frame->lines > 0 ? frame->lines - 1 : 0) *
                           static_cast<uint64_t>(frame->line_bytes) +
                       2u * static_cast<uint64_t>(frame->line_words);
  std::string wrong;
  if (frame->frame % 2 != 0) {
    wrong = "the frame's address is odd";
  } else if (frame->line_words == 0) {
    wrong = "a line has no words";
  } else if (frame->lines == 0) {
    wrong = "the frame has no lines";
  } else if (frame->line_bytes % 2 != 0 || frame->line_bytes < 2 * frame->line_words) {
    wrong = "the bytes from one line to the next are odd or fewer than a line's words";
  } else if (reserved != 0) {
    wrong = "its last word is not 0";
  } else if (end > memory_bytes) {
    wrong = "the frame ends beyond the machine's memory";
  }
  if (wrong.empty()) return true;
  char fields[96];
  std::snprintf(fields, sizeof fields, " (frame $%06x, %d words a line, %d lines, %d bytes a line)",
                frame->frame, frame->line_words, frame->lines, frame->line_bytes);
  *error = "the frame record is wrong: " + wrong + fields;
  return false;
}

Frame FrameInMemory(const std::string& memory, const FrameRecord& record) {
  Frame frame;
  frame.line_words = record.line_words;
  frame.lines = record.lines;
  for (int line = 0; line < record.lines; ++line) {
    const std::size_t first =
        record.frame + static_cast<std::size_t>(line) * static_cast<std::size_t>(record.line_bytes);
    for (int word = 0; word < record.line_words; ++word) {
      frame.words.push_back(
          static_cast<uint16_t>(WordAt(memory, first + 2u * static_cast<std::size_t>(word))));
    }
  }
  return frame;
}

std::string RawFrame(const Frame& frame) {
  std::string raw;
  for (const uint16_t word : frame.words) {
    raw.push_back(static_cast<char>(word >> 8));
    raw.push_back(static_cast<char>(word & 0xff));
  }
  return raw;
}

std::string PngFrame(const Frame& frame) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutLong(&header, static_cast<uint32_t>(16 * frame.line_words));
  PutLong(&header, static_cast<uint32_t>(frame.lines));
  // The length is given because the zero bytes would otherwise end the string after its first
  // byte.
  header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit grey, deflate, no filter, no interlace
  PutChunk(&png, "IHDR", header);
  // Each line: filter type 0, then its words, high byte first; grey 0 is black, so the bits go
  // in inverted.
  std::string lines;
  std::size_t at = 0;
  for (int line = 0; line < frame.lines; ++line) {
    lines.push_back(0);
    for (int word = 0; word < frame.line_words; ++word, ++at) {
      // The complement is computed as an int, so the cast keeps its low 16 bits: 0x8001 becomes
      // 0x7ffe.
      const uint16_t inverted = static_cast<uint16_t>(~frame.words[at]);
      lines.push_back(static_cast<char>(inverted >> 8));
      lines.push_back(static_cast<char>(inverted & 0xff));
    }
  }
  PutChunk(&png, "IDAT", StoredZlib(lines));
  PutChunk(&png, "IEND", "");
  return png;
}
