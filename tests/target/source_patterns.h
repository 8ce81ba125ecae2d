// The source words every entry is run with, chosen so that every row's bit decides something:
// all zeros and all ones, each single bit set and each single bit clear, alternating patterns
// and seeded random words. The transparent code gets mask and colour words picked apart, and
// single-bit masks that carry the caller's condition codes deep into a routine.
#ifndef KORRIN_TESTS_TARGET_SOURCE_PATTERNS_H
#define KORRIN_TESTS_TARGET_SOURCE_PATTERNS_H

#include <cstdint>
#include <string>
#include <vector>

struct SourcePattern {
  std::string name;  // for messages, e.g. "bit 12 set"
  uint32_t colour;   // %d0: the source bits (opaque) or colour bits (transparent)
  uint32_t mask;     // %d3: the mask bits (transparent only)
};

// Opaque: every word once as the source bits; the mask is a random word the code must ignore.
std::vector<SourcePattern> OpaquePatterns();

// Transparent: every word once as the mask with an unrelated colour word, once as the colour
// under an unrelated mask, and once as the colour under a full mask.
std::vector<SourcePattern> TransparentPatterns();

// Transparent, for every bit from 31 down: a mask of that bit alone, under the colour all ones
// and under the colour of that bit alone. A mask of one bit skips every run before it, so the
// condition codes the caller left reach that run's tests; the two draw it from two of them
// (incoming_flags.h).
std::vector<SourcePattern> SingleBitMaskPatterns();

#endif  // KORRIN_TESTS_TARGET_SOURCE_PATTERNS_H
