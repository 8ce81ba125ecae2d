// The scale walk: how one routine height's output rows fall into runs that sample the same
// source row, the label counter every run draws from, and the clip shift of a height.
#ifndef KORRIN_GENERATORS_CORE_SCALE_WALK_H
#define KORRIN_GENERATORS_CORE_SCALE_WALK_H

#include <cstdint>

#include "exact_arith.h"

constexpr int VIEW_ROWS = 96;       // rows of the view; taller sprites are clipped to it
constexpr int HALF_VIEW_ROWS = 48;  // the most rows one routine writes
constexpr int SOURCE_SPAN = 63;     // source positions spread over a height (the double 63.0)

struct ScaleWalk {
  int height;        // routine height: even, 2 to 170
  Float step;        // binary64: source rows advanced per output row
  int visible_rows;  // height, or VIEW_ROWS above it
  int pass_rows;     // visible_rows / 2: the output rows the routine covers
  Float pos;         // binary64: source position of the next run's first row
  int next_row;      // first_row of the next run
};

struct ScaleRun {
  int first_row;    // output row at which the run starts
  int length;       // consecutive output rows sampling source_row
  int source_row;   // the sampled source row
  int bit;          // 31 - source_row: the bit of a source column word holding that row
  int label;        // label number taken from the counter
  bool continues;   // another run follows in this walk
  int write_count;  // rows actually written: length, cut at HALF_VIEW_ROWS
};

// The next label number; it rises through the whole output of one program run.
extern int label_nr;
int GetNextLabelNr();

ScaleWalk StartScaleWalk(int height);

// Fills `run` with the next run and returns true, or returns false when the walk has ended.
// Takes one label number per run returned.
bool NextScaleRun(ScaleWalk& walk, ScaleRun& run);

// How many source rows a height above VIEW_ROWS loses at the top; zero or negative below.
int16_t ClipShift(int height);

#endif  // KORRIN_GENERATORS_CORE_SCALE_WALK_H
