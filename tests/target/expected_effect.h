// What a call through one jump-table stub must do, worked out from the scale walk and the
// drawing rules alone: which routine serves the entry, what the stub does to the registers,
// and which words the routine ORs or ANDs. Nothing here looks at the generated text.
#ifndef KORRIN_TESTS_TARGET_EXPECTED_EFFECT_H
#define KORRIN_TESTS_TARGET_EXPECTED_EFFECT_H

#include <cstdint>
#include <vector>

#include "scaler_tables.h"

enum class Stub { kFirst, kSecond };

const char* StubName(Stub stub);

// The routine height that serves an entry height, as the calling convention states it.
int RoutineServingEntry(ScalerKind kind, int entry_height);

struct ScalerInput {
  uint32_t d0;  // opaque: source bits; transparent: colour bits
  uint32_t d3;  // transparent: mask bits; the opaque code must leave it alone
};

enum class WordOp { kOr, kAnd };

struct WordWrite {
  int word;  // counted in words from %a0 as the stub received it
  WordOp op;
};

struct ExpectedEffect {
  int routine_height;
  uint32_t d0;                    // after the stub; the routine keeps it
  uint32_t d3;
  int end_word;                   // where %a0 points on return, in words from its entry value
  std::vector<WordWrite> writes;  // every word written, in row order
};

ExpectedEffect ExpectEffect(ScalerKind kind, int entry_height, Stub stub, const ScalerInput& in);

#endif  // KORRIN_TESTS_TARGET_EXPECTED_EFFECT_H
