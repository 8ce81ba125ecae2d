/*
 * Puts big-endian words and longs together from byte strings and words numbers and exception
 * vectors for messages. The readers check no bounds: the caller must have the bytes there.
 */
#include "machine_words.h"

#include <cstdio>

uint32_t LongAt(const std::string& bytes, std::size_t at) {
  return WordAt(bytes, at) << 16 | WordAt(bytes, at + 2);
}

uint32_t WordAt(const std::string& bytes, std::size_t at) {
  // Each char goes through uint8_t, as a signed char of 0x80 or more would otherwise spread its
  // sign into the high bits.
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 8 |
         static_cast<uint8_t>(bytes[at + 1]);
}

std::string HexNumber(uint32_t value, int digits) {
  char text[16];
  // The digits are a minimum: a longer value is printed whole.
  std::snprintf(text, sizeof text, "$%0*x", digits, static_cast<unsigned>(value));
  return text;
}

std::string ExceptionName(uint32_t vector) {
  static const char* const kNames[] = {
      "the reset", "the reset", "a bus error", "an address error", "an illegal instruction",
      "a division by zero", "a CHK instruction", "a TRAPV instruction", "a privilege violation",
      "a trace exception", "a line-A instruction", "a line-F instruction"};
  if (vector < 12) return kNames[vector];
  if (vector == 24) return "a spurious interrupt";
  if (vector >= 25 && vector <= 31) return "an interrupt of level " + std::to_string(vector - 24);
  if (vector >= 32 && vector <= 47) return "a trap #" + std::to_string(vector - 32);
  return "the exception of vector " + std::to_string(vector);
}
