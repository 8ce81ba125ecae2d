// An engine's frame as the run finds it through its frame record (korrin/frame_record.h), and
// the two files the run writes of it: the raw words and a PNG picture.
#ifndef KORRIN_TOOLS_RUN_FRAME_FILES_H
#define KORRIN_TOOLS_RUN_FRAME_FILES_H

#include <cstdint>
#include <string>
#include <vector>

struct FrameRecord {
  uint32_t frame = 0;  // the address of its first word
  int line_words = 0;
  int lines = 0;
  int line_bytes = 0;  // from one line to the next
};

// Reads the record from its KORRIN_FRAME_RECORD_BYTES bytes. False, saying which field is wrong,
// when the tag is not there, a field is out of its range or the frame does not lie inside the
// machine's `memory_bytes` from address 0.
bool ReadFrameRecord(const std::string& record, uint32_t memory_bytes, FrameRecord* frame,
                     std::string* error);

// The frame: line_words x lines words, line after line.
struct Frame {
  int line_words = 0;
  int lines = 0;
  std::vector<uint16_t> words;
};

// The frame as it lies in `memory`, an image of the machine's memory from address 0 (the record
// read, and so checked, against its size).
Frame FrameInMemory(const std::string& memory, const FrameRecord& record);

// The frame's words, big-endian as on the 68000, line after line: `<stem>.raw`.
std::string RawFrame(const Frame& frame);

// The frame as a PNG picture, one bit a pixel, a set bit black: `<stem>.png`. Stored without
// compression, which needs no library: a frame of 640 by 400 takes some 33 KB.
std::string PngFrame(const Frame& frame);

#endif  // KORRIN_TOOLS_RUN_FRAME_FILES_H
