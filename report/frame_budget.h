// What a frame of scaler calls costs: the caller's side of each call (the jsr forms and the
// register loads of a typical column), and how many columns of a height one frame holds, at
// zero wait states and on an Atari ST.
#ifndef KORRIN_REPORT_FRAME_BUDGET_H
#define KORRIN_REPORT_FRAME_BUDGET_H

#include <string>
#include <vector>

#include "scaler_costs.h"

// One caller instruction, timed as the MC68000 user's manual gives it, with its bus cycles in
// order (bus_sequence.h), which give its time on the ST.
struct CallerInstruction {
  const char* text;
  const char* role;
  int cycles;
  BusAccesses bus;
  const char* bus_cycles;
};

// The forms of jsr an engine calls an entry with.
const std::vector<CallerInstruction>& JsrForms();

// A typical pixel column of a file of `kind`: the source bits loaded (for a
// transparent column its colour and its mask), the destination set, the call through an entry
// address kept in a register, the OR and AND words moved to the next pixel.
const std::vector<CallerInstruction>& ColumnCallSequence(ScalerKind kind);

// The column's caller sequence as bus cycles (bus_sequence.h): its instructions up to and
// including the jsr that makes the call, and those after the call returns.
struct CallerBus {
  std::string before;
  std::string after;
};
CallerBus ColumnCallerBus(ScalerKind kind);

// One instruction on its own on the ST's bus, starting on a 4-cycle boundary.
int StCyclesOf(const CallerInstruction& instruction);

// The column's caller sequence on the ST, column after column: the call comes back on a 4-cycle
// boundary, and what the sequence's last idle cycles leave over falls on the next column's first
// access.
int StColumnCallerCycles(ScalerKind kind);

// The column's caller sequence at zero wait states.
int ColumnCallerCycles(ScalerKind kind);

constexpr int kClockHz = 8000000;
constexpr int kFramesPerSecond = 50;
constexpr int kFrameCycles = kClockHz / kFramesPerSecond;

// One row of the worked example: a height drawn through the first stub, worst case.
struct ColumnBudget {
  ScalerKind kind;
  ScalerLayout layout;
  int height;
  int call_cycles;    // the stub and routine, worst pattern
  int column_cycles;  // with the column's caller sequence
  int columns_per_frame;
  int st_call_cycles;  // the same on the ST, its own worst pattern
  int st_column_cycles;
  int st_columns_per_frame;
};

std::vector<ColumnBudget> WorkedExample(const std::vector<EntryCost>& costs);

#endif  // KORRIN_REPORT_FRAME_BUDGET_H
