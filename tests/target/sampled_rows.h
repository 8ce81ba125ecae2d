// The sampling as the target checks state it: for every routine height, the source row that
// each word of a call shows when every run is drawn, in row order. Consecutive words that show
// the same source row are one run, tested once. The rows are pinned from an exact statement of
// the sampling model of their own (pin_sampled_rows.py), never from the generators' walk, so a
// fault in the walk shows as a difference from them.
#ifndef KORRIN_TESTS_TARGET_SAMPLED_ROWS_H
#define KORRIN_TESTS_TARGET_SAMPLED_ROWS_H

#include <cstdint>

// No call writes more than 48 words.
constexpr int kMostWordsPerCall = 48;

struct SampledRoutine {
  int height;
  int words;
  int8_t source_rows[kMostWordsPerCall];
};

extern const SampledRoutine kSampledRoutines[];
extern const int kSampledRoutineCount;

// The pinned rows of a routine height, or nullptr when no file has a routine of that height.
const SampledRoutine* SampledRoutineOf(int routine_height);

#endif  // KORRIN_TESTS_TARGET_SAMPLED_ROWS_H
