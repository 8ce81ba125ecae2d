// Addresses, words and register values in messages: "0x" and lower-case hexadecimal digits.
#ifndef KORRIN_M68K_HEX_H
#define KORRIN_M68K_HEX_H

#include <cstdint>
#include <cstdio>
#include <string>

// At least `digits` digits: 4 for a word, 6 for an address of the 68000's 24-bit bus, 8 for a
// register.
inline std::string Hex(uint32_t value, int digits = 8) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x", digits, static_cast<unsigned>(value));
  return text;
}

#endif  // KORRIN_M68K_HEX_H
