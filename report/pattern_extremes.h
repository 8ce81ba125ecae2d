// The fewest and most cycles of an entry and stub over every bit pattern, at zero wait states and
// on the ST's bus, found from a few calls instead of all 2^32 or 3^32 patterns. Each run of the
// routine tests bits of its own, and every path of a run ends with a bus access, so the next run
// starts on a 4-cycle boundary on either bus: a call's cost is a base, plus each run's change on
// its own, plus each pair of neighbouring runs' interaction (in the fast layout a block tests the
// next run and falls through or branches by both choices; in the standard layout that term is
// zero). Those are measured by a call each and the extremes found by dynamic programming over the
// runs; the extremes are then called again, and the search fails when they do not cost what the
// sum gives: the assumption the search rests on would not hold.
#ifndef KORRIN_REPORT_PATTERN_EXTREMES_H
#define KORRIN_REPORT_PATTERN_EXTREMES_H

#include <functional>
#include <string>
#include <vector>

#include "scaler_costs.h"

// The bits of the stub's input that the routine's runs test, in the order it tests them: the
// routine's own bits, which the second stub of a clipped routine fills from c places higher.
std::vector<int> TestedInputBits(ScalerKind kind, int entry_height, int stub);

// One call of the entry and stub with the given bits: the report's calls the 68000 model
// (MeasureCall), which gives its cycles at zero wait states and on the ST's bus.
using CallWithBits = std::function<CallCost(SourceBits bits)>;

// Fills the extremes of `cost` (cycles_best, cycles_worst, best_bits, worst_bits, bus_worst,
// st_best_bits, st_worst_bits and st_predicted's best, worst, at_best_bits, at_worst_bits). False,
// naming `path`, the entry and the stub, when a call fails or the runs' costs do not add up.
bool SearchExtremes(ScalerKind kind, int entry_height, int stub, const CallWithBits& call,
                    const std::string& path, EntryCost* cost, std::string* error);

#endif  // KORRIN_REPORT_PATTERN_EXTREMES_H
