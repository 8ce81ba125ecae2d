// What a call through one jump-table stub must do, worked out from the calling convention alone:
// which routine serves the entry, what the stub does to the registers, and which words the
// routine ORs or ANDs. The numbers under it are stated here as the engine relies on them (the
// clip shifts, the words per call, the first word through each stub) and the source row of every
// word comes from the pinned sampling (sampled_rows.h); nothing here looks at the generated text
// or at the generators' walk.
#ifndef KORRIN_TESTS_TARGET_EXPECTED_EFFECT_H
#define KORRIN_TESTS_TARGET_EXPECTED_EFFECT_H

#include <cstdint>
#include <vector>

#include "scaler_kind.h"

enum class Stub { kFirst, kSecond };

const char* StubName(Stub stub);

// The jump tables as the engine calls them: one 16-byte entry for every even height from 2 to the
// last entry height (170 opaque, 120 transparent), its second stub 8 bytes in.
int LastEntryHeight(ScalerKind kind);
// Bytes from the table's label to the stub of an entry.
uint32_t StubOffsetInTable(int entry_height, Stub stub);

// The routine height that serves an entry height, as the calling convention states it.
int RoutineServingEntry(ScalerKind kind, int entry_height);

// The source rows a routine of this height loses at the top: 1 to 13 above 98 (the same for
// both files where both have the height), 0 up to 98, where the second stub changes nothing.
int ClipShiftOfRoutine(int routine_height);

// Words a call writes when every run is drawn: R / 2 to 64, R / 2 + 1 from 66 to 94 (their
// last run takes one row beyond the pass), 48 from 96.
int WordsPerCall(int routine_height);

// The word, counted from %a0 as the caller passed it, that a call through the stub starts at.
int FirstWordThroughStub(int routine_height, Stub stub);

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
