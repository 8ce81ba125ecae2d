// The words the runs' messages say things of the machines in.
#ifndef KORRIN_TOOLS_RUN_MACHINE_WORDS_H
#define KORRIN_TOOLS_RUN_MACHINE_WORDS_H

#include <cstdint>
#include <string>

// "$001c2a": an address or a word, in as many hexadecimal digits.
std::string HexNumber(uint32_t value, int digits = 6);

// The 68000's exception of a vector, in words: "an address error", "a trap #1".
std::string ExceptionName(uint32_t vector);

#endif  // KORRIN_TOOLS_RUN_MACHINE_WORDS_H
