// The source rows as the unpacker computes them: word i of routine R shows source row
// floor(c + 63 i / (R - 1)), c being the clip shift (0 up to the view's height), except at some
// words where c + 63 i / (R - 1) is a whole number N and the walk's rounding gives N - 1. The
// table carries one bit for each such exact word; everything else is this formula.
#ifndef KORRIN_GENERATORS_PACK_PACKED_ROWS_H
#define KORRIN_GENERATORS_PACK_PACKED_ROWS_H

#include <vector>

#include "scale_walk.h"

// The clip shift as the unpacker computes it: floor(63 k / (R - 1)) with k = (R - 96) / 2 rows
// lost at the top above the view's height, 0 up to it.
int FormulaClipShift(int routine_height);

// The words a routine writes: R / 2 up to 64, one more from 66 (the last run takes a row beyond
// the pass), never more than the pass's 48.
int FormulaWordCount(int routine_height);

// Whether word `word` of a routine lies on a whole number of the formula, where the table says
// whether the walk gives one row less. Word 0 is c itself, never marked.
bool IsExactWord(int routine_height, int word);

// The formula's row of a word, before any mark.
int FormulaRow(int routine_height, int word);

// The walk's runs from the formula and the marks of the exact words (one per exact word, in
// order): what the unpacker draws from. Each run's bit, write count and whether it continues.
std::vector<ScaleRun> RunsFromFormula(int routine_height, const std::vector<bool>& marks);

#endif  // KORRIN_GENERATORS_PACK_PACKED_ROWS_H
