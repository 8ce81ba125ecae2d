#include "frame_budget.h"

#include "bus_sequence.h"
#include "scale_walk.h"

const std::vector<CallerInstruction>& JsrForms() {
  // The return address pushed high word first, between the fetches of the target.
  static const std::vector<CallerInstruction> forms = {
      {"jsr (%aN)", "entry address in an address register", 16, {2, 2}, "np nS ns np"},
      {"jsr label(%pc)", "a fixed entry, PC-relative", 18, {2, 2}, "n np nS ns np"},
      {"jsr label", "a fixed entry, absolute long", 20, {3, 2}, "np np nS ns np"},
      {"jsr d8(%aN,%dM.w)", "entry offset in a data register, table in an address register",
       22, {2, 2}, "n nn np nS ns np"},
  };
  return forms;
}

const std::vector<CallerInstruction>& ColumnCallSequence(ScalerKind kind) {
  // A pixel column of a one-bitplane sprite: its 32 source bits, the strip of words it is drawn
  // into (16 pixel columns share one strip), the call, and the OR and AND words moved on to the
  // next pixel of the strip. A transparent column has 32 mask bits besides, in %d3.
  static const std::vector<CallerInstruction> opaque = {
      {"move.l (%a1)+,%d0", "the column's source bits", 12, {3, 0}, "nR nr np"},
      {"movea.l %a2,%a0", "the strip's first word", 4, {1, 0}, "np"},
      {"jsr (%a3)", "the entry, its address kept in %a3", 16, {2, 2}, "np nS ns np"},
      {"ror.w #1,%d1", "the next pixel's OR word", 8, {1, 0}, "np n n"},
      {"ror.w #1,%d2", "the next pixel's AND word", 8, {1, 0}, "np n n"},
  };
  static const std::vector<CallerInstruction> transparent = [] {
    std::vector<CallerInstruction> sequence = opaque;
    sequence[0].role = "the column's colour bits";
    sequence.insert(sequence.begin() + 1, CallerInstruction{"move.l (%a1)+,%d3",
                                                            "the column's mask bits", 12,
                                                            {3, 0}, "nR nr np"});
    return sequence;
  }();
  return kind == ScalerKind::kTransparent ? transparent : opaque;
}

CallerBus ColumnCallerBus(ScalerKind kind) {
  CallerBus bus;
  bool called = false;
  for (const CallerInstruction& instruction : ColumnCallSequence(kind)) {
    std::string& part = called ? bus.after : bus.before;
    part += std::string(part.empty() ? "" : " ") + instruction.bus_cycles;
    if (std::string(instruction.text).rfind("jsr", 0) == 0) called = true;
  }
  return bus;
}

int StCyclesOf(const CallerInstruction& instruction) {
  return RunOnStBus(0, instruction.bus_cycles);
}

int StColumnCallerCycles(ScalerKind kind) {
  // Two columns in a row: the second starts where the first leaves the bus.
  int clock = 0;
  int first_column = 0;
  for (int column = 0; column < 2; ++column) {
    first_column = clock;
    for (const CallerInstruction& instruction : ColumnCallSequence(kind)) {
      clock = RunOnStBus(clock, instruction.bus_cycles);
    }
  }
  return clock - first_column;
}

int ColumnCallerCycles(ScalerKind kind) {
  int cycles = 0;
  for (const CallerInstruction& instruction : ColumnCallSequence(kind)) {
    cycles += instruction.cycles;
  }
  return cycles;
}

std::vector<ColumnBudget> WorkedExample(const std::vector<EntryCost>& costs) {
  // The heights an engine meets most: short ones, the view (48 rows drawn from VIEW_ROWS), and
  // each file's largest usable height.
  std::vector<ColumnBudget> budget;
  for (const ScalerLayout layout : {ScalerLayout::kStandard, ScalerLayout::kFast}) {
    for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
      for (int height : {16, 32, 64, VIEW_ROWS, DescriptionOf(kind).height_macro_value}) {
        for (const EntryCost& cost : costs) {
          if (cost.kind != kind || cost.layout != layout || cost.entry_height != height ||
              cost.stub != 1) {
            continue;
          }
          const int column = cost.cycles_worst + ColumnCallerCycles(kind);
          const int st_column = cost.st.worst + StColumnCallerCycles(kind);
          budget.push_back(ColumnBudget{kind, layout, height, cost.cycles_worst, column,
                                        kFrameCycles / column, cost.st.worst, st_column,
                                        kFrameCycles / st_column});
        }
      }
    }
  }
  return budget;
}
