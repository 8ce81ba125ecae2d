// The 68000's words as the runs read them from the machines' memory and serial output
// (big-endian), and as their messages say them.
#ifndef KORRIN_TOOLS_RUN_MACHINE_WORDS_H
#define KORRIN_TOOLS_RUN_MACHINE_WORDS_H

#include <cstddef>
#include <cstdint>
#include <string>

// The long and the word at `at` of `bytes`, high byte first.
uint32_t LongAt(const std::string& bytes, std::size_t at);
uint32_t WordAt(const std::string& bytes, std::size_t at);

// "$001c2a": an address or a word, in as many hexadecimal digits.
std::string HexNumber(uint32_t value, int digits = 6);

// The 68000's exception of a vector, in words: "an address error", "a trap #1".
std::string ExceptionName(uint32_t vector);

#endif  // KORRIN_TOOLS_RUN_MACHINE_WORDS_H
