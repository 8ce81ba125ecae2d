// The report's Amiga 500 page: every row's patterns in each screen mode, as the Amiga's bus model
// gives them over every start position in a line (amiga_bus.h), for the path the 68000 model
// ran, and every one of them timed on the emulated A500 from one start position and checked
// against the model there. A row where the two differ fails the report.
#ifndef KORRIN_REPORT_AMIGA_COSTS_H
#define KORRIN_REPORT_AMIGA_COSTS_H

#include <cstdio>
#include <string>
#include <vector>

#include "scaler_costs.h"

// A call's cycles, stub and routine, over the 227 colour clocks of a line it can start at.
struct AmigaCycles {
  int fewest = -1;
  int most = -1;
};

// One row: for each pattern, one AmigaCycles per screen mode (AmigaScreenModes()); empty for a
// pattern that does not apply (all skipped in the opaque file).
struct AmigaEntryCost {
  ScalerKind kind;
  int entry_height = 0;
  int stub = 1;
  std::vector<AmigaCycles> all_or;
  std::vector<AmigaCycles> all_and;
  std::vector<AmigaCycles> all_skipped;
  std::vector<AmigaCycles> at_worst_bits;  // EntryCost::worst_bits, the zero-wait worst
  int machine_calls = 0;                   // how many calls of the row the machine timed
};

// Adds the rows of the scalers' file, from the rows `costs` has for it; a file of the fast layout
// adds none (the Amiga's rows are the standard layout's). False, with the calls whose time on the
// machine differs from the model's, when any does.
bool MeasureOnAmiga(LoadedScalers* scalers, const std::vector<EntryCost>& costs,
                    std::vector<AmigaEntryCost>* rows, std::string* error);

void WriteAmigaMarkdownReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows,
                              const std::vector<EntryCost>& costs);
void WriteAmigaCsvReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows);

#endif  // KORRIN_REPORT_AMIGA_COSTS_H
