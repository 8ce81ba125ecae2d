// The report's Amiga 500 page: every row's patterns in each screen mode, as an engine's call pays
// them. A call runs after its caller's instructions (the pixel column's sequence of the frame
// budget, frame_budget.h), which decide where in a line its first bus access can fall: the
// Amiga's bus model (amiga_bus.h) runs the column's sequence, the call's path in the 68000 model
// among it, from every colour clock the sequence can start at, which gives the fewest, the most
// and the mean cycles of the call and of the whole column. Every cell is also timed on the
// emulated A500, the call with its caller's instructions before it, from two start positions,
// and checked against the model there: a cell where the two differ fails the report.
#ifndef KORRIN_REPORT_AMIGA_COSTS_H
#define KORRIN_REPORT_AMIGA_COSTS_H

#include <cstdio>
#include <string>
#include <vector>

#include "amiga_bus.h"
#include "amiga_calls.h"
#include "scaler_costs.h"

// Cycles over the start positions of a column's sequence, each start equally likely.
struct AmigaCycles {
  int fewest = -1;
  int most = -1;
  long total = 0;  // summed over the starts
  int starts = 0;
};

// The mean, total / starts, rounded to a tenth: "2093.4".
std::string MeanText(const AmigaCycles& cycles);

// One pattern of one row in one screen mode.
struct AmigaCell {
  AmigaCycles call;    // the stub and routine: from the end of the caller's jsr to the rts
  AmigaCycles column;  // the column's whole sequence with the call
  // The colour clocks of a line at which the caller's sequence started in the calls timed on the
  // machine, each of which took there what the bus model gives; ascending, each once.
  std::vector<int> confirmed_at;
};

// The patterns of the Amiga's rows.
struct AmigaPattern {
  const char* name;
  const char* heading;  // in the Markdown's tables; nullptr: only the CSV has it
  SourceBits (*bits)(const EntryCost& cost);
  bool masked_only;  // all skipped: only the transparent file has a mask
};
const std::vector<AmigaPattern>& AmigaPatterns();

struct AmigaEntryCost {
  ScalerKind kind;
  ScalerLayout layout = ScalerLayout::kStandard;
  int entry_height = 0;
  int stub = 1;
  // [pattern of AmigaPatterns()][mode of AmigaScreenModes()]; no modes for a pattern that does
  // not apply.
  std::vector<std::vector<AmigaCell>> cells;
};

// Where a column's sequence can start: every colour clock of a line at which the column's last
// instruction can leave the bus (the one before it is a column too), ascending.
std::vector<int> ColumnStarts(const AmigaDisplay& display, ScalerKind kind);

// A column's caller on the bus of one screen mode: where the column can start, and the colour
// clocks the caller's instructions before and after the call take from each colour clock.
struct AmigaColumnBus {
  std::vector<int> starts;  // ColumnStarts()
  std::vector<int> before;  // ClocksFromEveryStart() of ColumnCallerBus().before
  std::vector<int> after;
};
AmigaColumnBus ColumnOnAmigaBus(const AmigaDisplay& display, ScalerKind kind);

// A cell from the bus model: the call's own bus cycles (its path in the 68000 model, parsed) run
// after and before the caller's, from every start of the column.
AmigaCell CellOnAmigaBus(const AmigaDisplay& display, const AmigaColumnBus& column,
                         const std::vector<BusStep>& call);

// One call timed on the machine: which cell it times, whether it entered its routine at the nop
// before the label (amiga_column_code.h), and the call's own bus cycles (of AmigaTiming's).
struct AmigaTimedCall {
  std::size_t row = 0;
  std::size_t pattern = 0;
  std::size_t mode = 0;
  bool early = false;
  std::size_t sequence = 0;
};

// The calls the cells were timed with on the machine, the beam positions the machine sent back
// for them, one per call, and the calls' own bus cycles.
struct AmigaTiming {
  std::vector<AmigaTimedCall> calls;
  std::vector<AmigaBeam> beams;
  std::vector<std::string> sequences;
};

// Each timed call's time on the machine against the bus model's for the same window from the
// same start; where they agree, the caller's start position goes to its cell's confirmed_at.
// False, naming the calls that differ, when any does.
bool ConfirmOnAmiga(const AmigaTiming& timing, std::vector<AmigaEntryCost>* rows,
                    std::string* error);

// Adds the rows of every file, from the rows `costs` has for its kind and layout, all timed in
// the same emulator runs, and keeps how they were timed in `timing` when given. False when the
// machine's time of a call differs from the model's, or a cell is confirmed from fewer than two
// start positions.
bool MeasureOnAmiga(const std::vector<LoadedScalers*>& files, const std::vector<EntryCost>& costs,
                    std::vector<AmigaEntryCost>* rows, std::string* error,
                    AmigaTiming* timing = nullptr);

void WriteAmigaMarkdownReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows,
                              const std::vector<EntryCost>& costs);
void WriteAmigaCsvReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows);

#endif  // KORRIN_REPORT_AMIGA_COSTS_H
