// The scale walk: a routine height divided into runs of output rows that sample the same source
// row, and the clip shift of a height. Both are pure functions of the height; the label numbers
// of the runs belong to the text that is written from them (label_counter.h).
#ifndef KORRIN_GENERATORS_CORE_SCALE_WALK_H
#define KORRIN_GENERATORS_CORE_SCALE_WALK_H

#include <cstdint>

#include "exact_arith.h"

constexpr int VIEW_ROWS = 96;  // rows of the view; taller sprites are clipped to it
constexpr int HALF_VIEW_ROWS = VIEW_ROWS / 2;  // the most rows one routine writes
constexpr int SOURCE_SPAN = 63;  // source positions spread over a height (the double 63.0)

struct ScaleWalk {
  int height;        // routine height: even, 2 to 170
  Binary64 step;     // source rows advanced per output row
  int visible_rows;  // height, or VIEW_ROWS above it
  int pass_rows;     // visible_rows / 2: the output rows the routine covers
  Binary64 pos;      // source position of the next run's first row
  int next_row;      // first_row of the next run
};

struct ScaleRun {
  int first_row;    // output row at which the run starts
  int length;       // consecutive output rows sampling source_row
  int source_row;   // the sampled source row
  int bit;          // 31 - source_row: the bit of a source column word holding that row
  bool continues;   // another run follows in this walk
  int write_count;  // rows actually written: length, cut at HALF_VIEW_ROWS
};

// Whether a run's bit is tested with tst (bits 7, 15 and 31, the sign bits of a byte, word and
// long), which sets N from the bit, rather than with btst, which sets Z to the bit's inverse.
bool IsTstBit(int bit);

ScaleWalk StartScaleWalk(int height);

// Fills `run` with the next run and returns true, or returns false when the walk has ended.
bool NextScaleRun(ScaleWalk& walk, ScaleRun& run);

// How many source rows a height above VIEW_ROWS loses at the top; zero or negative below.
int16_t ClipShift(int height);

#endif  // KORRIN_GENERATORS_CORE_SCALE_WALK_H
