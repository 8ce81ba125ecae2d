// The report's Atari ST columns: the patterns of every row measured on the emulated ST, every
// file's in the same runs of the emulator, and checked against the ST's bus model applied to the
// path the 68000 CPU model ran (EntryCost::st_predicted). Two judges that share nothing but the
// code: a row where they differ fails, with the instruction where the two part.
#ifndef KORRIN_REPORT_ST_COSTS_H
#define KORRIN_REPORT_ST_COSTS_H

#include <string>
#include <vector>

#include "scaler_costs.h"
#include "st_calls.h"
#include "st_entry_cycles.h"

// The call the model measured for a row and its bits, made on the ST.
StEntryCall StCallOf(const EntryCost& cost, SourceBits bits);

// Fills EntryCost::st of the rows of `costs` that belong to the files. False, with every row
// that differs from its model and where the first of them parts, when any does.
bool MeasureOnSt(const std::vector<LoadedScalers*>& files, std::vector<EntryCost>* costs,
                 std::string* error);

// Where a call's path in the CPU model (timed by the bus model, `predicted_cycles` in all) and
// the same call traced on the ST (`st_cycles` in all) part, in words, naming the instruction; ""
// when they agree step for step.
std::string WherePathsPart(const LoadedScalerFile& loaded, const std::vector<PathStep>& predicted,
                           int predicted_cycles, const std::vector<StStep>& st, int st_cycles);

#endif  // KORRIN_REPORT_ST_COSTS_H
