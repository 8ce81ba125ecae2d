#include "scale_walk.h"

// Every operation below is one of the model's: an exact sum or product (exact_arith.h), then
// the roundings the model names. Bounds that keep the intermediates exact, for every even height
// from 2 to 170: binary64 operands lie between 0 and 63, step is at least 63/169, integer
// factors (length, clip rows) are at most 37, and |k| in ClipShift is at most 47. The products
// then have at most 53 + 6 bits (step) or 64 + 6 bits (the clip-shift quotient), and the sums at
// most 66 bits, all well inside the 128-bit intermediates.

int label_nr = 0;

int GetNextLabelNr() { return label_nr++; }

namespace {

// binary64(extended(63.0 / (height - 1))): the division rounds to the extended format, the
// store into a double rounds again. height - 1 is between 1 and 169.
Float StepOf(int height) {
  return RoundToBinary64(ExtendedQuotient(SOURCE_SPAN, static_cast<uint32_t>(height - 1)));
}

}  // namespace

ScaleWalk StartScaleWalk(int height) {
  ScaleWalk walk{};
  walk.height = height;
  // 1. The step per output row.
  walk.step = StepOf(height);
  if (height <= VIEW_ROWS) {
    // 2. Unclipped: the walk starts at source position 0.
    walk.visible_rows = height;
    walk.pos = FloatFromInt(0);
  } else {
    // 3. Clipped: start clip_rows down the full height. The product (53 + 6 bits) is exact in
    //    the extended format; it is stored to a double before floor, which is what makes the
    //    start position 3 at height 106 and 9 at height 134.
    int clip_rows = (height - VIEW_ROWS) / 2;
    Float product = RoundToExtended(ExactProduct(walk.step, clip_rows));
    walk.pos = FloorNonNegative(RoundToBinary64(product));
    walk.visible_rows = VIEW_ROWS;
  }
  // 4. The rows this routine covers.
  walk.pass_rows = walk.visible_rows / 2;
  walk.next_row = 0;
  return walk;
}

bool NextScaleRun(ScaleWalk& walk, ScaleRun& run) {
  // 1. The walk ends once the covered rows are used up.
  if (walk.next_row >= walk.pass_rows) return false;
  // 2. One label number per run.
  run.label = GetNextLabelNr();
  // 3. Measure the run: probe further rows while they truncate to the same source row. The
  //    test truncates the extended sum (step + probe, at most 59 bits, so exact); only the
  //    probe position that is kept is rounded to binary64.
  const int16_t source_row = TruncToInt16(walk.pos);
  int length = 1;
  Float probe = walk.pos;
  for (;;) {
    Float sum = RoundToExtended(ExactSum(walk.step, probe));
    if (TruncToInt16(sum) != source_row) break;
    probe = RoundToBinary64(sum);
    ++length;
  }
  // 4. The run's source row and its bit in a column word whose bit 31 is source row 0.
  run.source_row = source_row;
  run.bit = 31 - source_row;
  // 5. Where the run stands and how much of it is written.
  run.first_row = walk.next_row;
  run.length = length;
  run.continues = run.first_row + length < walk.pass_rows;
  int rows_left = HALF_VIEW_ROWS - run.first_row;
  run.write_count = length < rows_left ? length : rows_left;
  // 6. Advance: step * length and its sum with pos both stay in the extended format (exact
  //    here), and only the stored position is rounded to binary64 -- the value a binary64
  //    fused multiply-add would give.
  walk.next_row += length;
  Float advance = RoundToExtended(ExactProduct(walk.step, length));
  walk.pos = RoundToBinary64(RoundToExtended(ExactSum(advance, walk.pos)));
  return true;
}

int16_t ClipShift(int height) {
  // 1. Rows lost at the top, in output rows; exact for even heights.
  int k = (height - VIEW_ROWS) / 2;
  // 2. The quotient stays in the extended format: this is not the walk's binary64 step.
  Float q = ExtendedQuotient(SOURCE_SPAN, static_cast<uint32_t>(height - 1));
  // 3. The product (64 + 6 bits) is rounded to the extended format before it is truncated.
  return TruncToInt16(RoundToExtended(ExactProduct(q, k)));
}
