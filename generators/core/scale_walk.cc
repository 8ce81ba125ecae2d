#include "scale_walk.h"

// Every operation below is one of the model's: an exact sum or product (exact_arith.h), then the
// rounding the model names at that point. Where the model rounds to the extended format but the
// exact value always fits in it, the rounding is the identity; the walk checks that it is, so the
// claim cannot silently stop holding. The figures in the comments were measured over every even
// height from 2 to 170; the unit tests measure the widths again (exact_arith_test.cc).

namespace {

// 1. binary64(extended(63.0 / (height - 1))), height - 1 from 1 to 169. The extended rounding is
//    kept for fidelity: rounding the quotient once, straight to binary64, gives the same step at
//    every height. The binary64 rounding decides the output: a step kept in the extended format
//    changes the runs at 92, 100 and 130.
Binary64 StepOf(int height) {
  return RoundToBinary64(ExtendedQuotient(SOURCE_SPAN, static_cast<uint32_t>(height - 1)));
}

// The model's rounding to the extended format where the exact value always fits.
Extended ExactlyExtended(ExactValue value, const char* what) {
  RequireExactBound(FitsExtended(value), what);
  return RoundToExtended(value);
}

}  // namespace

ScaleWalk StartScaleWalk(int height) {
  ScaleWalk walk{};
  walk.height = height;
  walk.step = StepOf(height);
  if (height <= VIEW_ROWS) {
    // 2. Unclipped: the walk starts at source position 0.
    walk.visible_rows = height;
    walk.pos = Binary64{false, 0, 0};
  } else {
    // 3. Clipped: start clip_rows down the full height. The product (at most 58 bits, first at
    //    height 130) is exact in the extended format; it is stored to a double before floor, and
    //    that rounding decides the output: the exact products at 106 and 134 lie just below 3
    //    and 9, their binary64 roundings are 3.0 and 9.0, so the walks start at source rows 3
    //    and 9.
    const int clip_rows = (height - VIEW_ROWS) / 2;
    const Extended product =
        ExactlyExtended(ExactProduct(walk.step, clip_rows), "start product not exact");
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
  // 2. Measure the run: probe further rows while they truncate to the same source row. The test
  //    truncates the exact sum step + probe (at most 60 bits, first at height 134), never its
  //    binary64 rounding: at 78, 92, 100, 118 and 120 a rounded sum reaches the next whole number
  //    where the exact one stays below it. The probe that is kept is rounded to binary64 for
  //    fidelity only: kept exact, it gives the same runs at every height (at 100 it is the one
  //    rounding that carries, 8 - 2^-52 up to 8.0).
  const int16_t source_row = TruncToInt16(walk.pos);
  int length = 1;
  Binary64 probe = walk.pos;
  for (;;) {
    const Extended sum =
        ExactlyExtended(ExactSum(walk.step, probe), "probe sum not exact");
    if (TruncToInt16(sum) != source_row) break;
    probe = RoundToBinary64(sum);
    ++length;
  }
  // 3. The run's source row and its bit in a column word whose bit 31 is source row 0.
  run.source_row = source_row;
  run.bit = 31 - source_row;
  // 4. Where the run stands and how much of it is written.
  run.first_row = walk.next_row;
  run.length = length;
  run.continues = run.first_row + length < walk.pass_rows;
  const int rows_left = HALF_VIEW_ROWS - run.first_row;
  run.write_count = length < rows_left ? length : rows_left;
  // 5. Advance: step * length (at most 55 bits, first at height 128) and its sum with pos (at
  //    most 60 bits, first at height 134) are exact in the extended format, and only the stored
  //    position is rounded to binary64. That rounding decides the output: a position kept exact
  //    changes the runs at 18 heights from 28 to 148. So does its place: rounding step * length
  //    to binary64 first, as plain double arithmetic would, changes the runs at 148.
  walk.next_row += length;
  const Extended advance =
      ExactlyExtended(ExactProduct(walk.step, length), "advance product not exact");
  walk.pos = RoundToBinary64(ExactlyExtended(ExactSum(advance, walk.pos), "position sum not exact"));
  return true;
}

int16_t ClipShift(int height) {
  // 1. Rows lost at the top, in output rows; exact for even heights.
  const int k = (height - VIEW_ROWS) / 2;
  // 2. The quotient stays in the extended format: this is not the walk's binary64 step, which
  //    would give -566 at 6, -34 at 46, 2 at 106 and 8 at 134.
  const Extended q = ExtendedQuotient(SOURCE_SPAN, static_cast<uint32_t>(height - 1));
  // 3. The product (up to 70 bits, at height 2) does not fit the extended format; its rounding
  //    decides the output: truncated exactly it would give -167 at 16, -53 at 36, -34 at 46 and
  //    8 at 134.
  return TruncToInt16(RoundToExtended(ExactProduct(q, k)));
}

bool IsTstBit(int bit) { return bit == 7 || bit == 15 || bit == 31; }
