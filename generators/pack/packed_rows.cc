/*
 * Computes source rows in whole numbers from the routine height alone, then groups the words that
 * show the same row into runs. Exact words are the only places where a mark can change the result,
 * so the packer and RunsFromFormula must count them in the same order.
 */
#include "packed_rows.h"

int FormulaClipShift(int routine_height) {
  if (routine_height <= VIEW_ROWS) return 0;
  // Height 128 loses 16 rows at the top: 63 * 16 / 127 gives 7.
  return SOURCE_SPAN * ((routine_height - VIEW_ROWS) / 2) / (routine_height - 1);
}

int FormulaWordCount(int routine_height) {
  // Height 64 gives 32 words, 66 gives 34, and 96 gives 49, cut to 48.
  const int words = routine_height / 2 + (routine_height > 64 ? 1 : 0);
  return words < HALF_VIEW_ROWS ? words : HALF_VIEW_ROWS;
}

namespace {

// c (R - 1) + 63 i: the formula's numerator over R - 1.
int Numerator(int routine_height, int word) {
  return FormulaClipShift(routine_height) * (routine_height - 1) + SOURCE_SPAN * word;
}

}  // namespace

bool IsExactWord(int routine_height, int word) {
  // At height 64 the divisor is 63, so each word after word 0 is exact.
  return word > 0 && Numerator(routine_height, word) % (routine_height - 1) == 0;
}

int FormulaRow(int routine_height, int word) {
  return Numerator(routine_height, word) / (routine_height - 1);
}

std::vector<ScaleRun> RunsFromFormula(int routine_height, const std::vector<bool>& marks) {
  std::vector<ScaleRun> runs;
  const int words = FormulaWordCount(routine_height);
  std::size_t mark = 0;
  for (int word = 0; word < words; ++word) {
    int row = FormulaRow(routine_height, word);
    if (IsExactWord(routine_height, word)) {
      // Missing marks count as unset. The index moves on for each exact word, marked or not.
      if (mark < marks.size() && marks[mark]) --row;
      ++mark;
    }
    if (!runs.empty() && runs.back().source_row == row) {
      ++runs.back().length;
      ++runs.back().write_count;
      continue;
    }
    // Set only once a further run begins, so the last run keeps `continues` false.
    if (!runs.empty()) runs.back().continues = true;
    ScaleRun run{};
    run.first_row = word;
    run.length = 1;
    run.source_row = row;
    run.bit = 31 - row;
    run.write_count = 1;
    runs.push_back(run);
  }
  return runs;
}
