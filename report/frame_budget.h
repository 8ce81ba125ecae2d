// What a frame of scaler calls costs: the caller's side of each call (the jsr forms and the
// register loads of a typical column), and how many columns of a height one frame holds.
#ifndef KORRIN_REPORT_FRAME_BUDGET_H
#define KORRIN_REPORT_FRAME_BUDGET_H

#include <vector>

#include "scaler_costs.h"

// One caller instruction, timed as the MC68000 user's manual gives it.
struct CallerInstruction {
  const char* text;
  const char* role;
  int cycles;
  BusAccesses bus;
};

// The forms of jsr an engine calls an entry with.
const std::vector<CallerInstruction>& JsrForms();

// A typical pixel column: the source bits loaded, the destination set, the call through an entry
// address kept in a register, the OR and AND words moved to the next pixel.
const std::vector<CallerInstruction>& ColumnCallSequence();

constexpr int kClockHz = 8000000;
constexpr int kFramesPerSecond = 50;
constexpr int kFrameCycles = kClockHz / kFramesPerSecond;

// One row of the worked example: a height drawn through the first stub, worst case.
struct ColumnBudget {
  const char* file;
  int height;
  int call_cycles;    // the stub and routine, worst pattern
  int column_cycles;  // with the column's caller sequence
  int columns_per_frame;
};

std::vector<ColumnBudget> WorkedExample(const std::vector<EntryCost>& costs);

#endif  // KORRIN_REPORT_FRAME_BUDGET_H
