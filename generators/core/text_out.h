// The stream every writer writes to. A generated file is many thousands of short lines, so writing
// it costs more than computing it unless the formatting is cheap: the writers append literal text
// and the few number forms they need (%d, %02d, %04x) to a block, which goes to the file whenever
// it fills and at the end. A routine's label arrives as text: the table model formats it
// (FormatRoutineLabel in scaler_tables.h). The programs pass standard output; the tests pass a
// stream in memory.
//
// Only the C library is used here and in everything the programs run, so that a program loads
// nothing but the C library: loading the C++ runtime would take longer than writing the file.
#ifndef KORRIN_GENERATORS_CORE_TEXT_OUT_H
#define KORRIN_GENERATORS_CORE_TEXT_OUT_H

#include <cstddef>
#include <cstdio>
#include <cstring>

struct TextOut {
  std::FILE* file;
  std::size_t used;
  char block[1 << 15];
};

// Starts a text that goes to `file`.
void StartText(TextOut& out, std::FILE* file);

// Hands the block to the file. Errors are the file's: its error flag and errno, which the caller
// examines when it closes the file.
void FlushText(TextOut& out);

inline void PutText(TextOut& out, const char* text, std::size_t length) {
  if (length > sizeof out.block - out.used) {
    FlushText(out);
    if (length > sizeof out.block) {
      std::fwrite(text, 1, length, out.file);
      return;
    }
  }
  std::memcpy(out.block + out.used, text, length);
  out.used += length;
}

inline void PutText(TextOut& out, const char* text) { PutText(out, text, std::strlen(text)); }

// A string literal: its length is known without counting.
template <std::size_t N>
inline void PutLiteral(TextOut& out, const char (&text)[N]) {
  PutText(out, text, N - 1);
}

inline void PutChar(TextOut& out, char c) { PutText(out, &c, 1); }

// The same line `count` times: a run's OR or AND block.
template <std::size_t N>
inline void PutRepeated(TextOut& out, const char (&line)[N], int count) {
  for (int i = 0; i < count; ++i) PutText(out, line, N - 1);
}

// printf's %d.
void PutDecimal(TextOut& out, int value);
// printf's %0<width>d, as the banner prints the minor revision (width 2).
void PutZeroPadded(TextOut& out, int value, int width);
// printf's %04x: lower-case hexadecimal, at least four digits.
void PutHex4(TextOut& out, unsigned value);

#endif  // KORRIN_GENERATORS_CORE_TEXT_OUT_H
