/*
 * Finds the source patterns that make one scaler call cheapest and dearest, at zero wait states
 * and on the ST's bus, without trying every combination. TestedInputBits gives one input bit per
 * run. SearchExtremes measures the all-zero pattern, then changes to one run and to two
 * neighbouring runs, through the caller's `call`, and ExtremeOf picks the best chain of choices
 * from the differences. The four patterns found are measured in turn, and the search fails if a
 * sum and its measurement differ.
 */
#include "pattern_extremes.h"

#include "scale_walk.h"

namespace {

// The choices of one run's bits: source 0/1, or for a masked file skipped, drawn OR, drawn AND.
std::vector<SourceBits> ChoicesOfOneBit(bool masked, uint32_t bit) {
  // Choice 0 sets no bit in either case, which makes the all-zero choice list the base pattern.
  // The number of entries must agree with `choices` in SearchExtremes.
  if (!masked) return {{0, 0}, {bit, 0}};
  return {{0, 0}, {bit, bit}, {0, bit}};
}

}  // namespace

std::vector<int> TestedInputBits(ScalerKind kind, int entry_height, int stub) {
  const int routine = RoutineOfEntry(kind, entry_height);
  const int clip_shift = stub == 2 ? ClipShift(routine) : 0;
  // The clip shift counts only for stub 2, and only when the second stub has a form. A run at bit
  // 5 with a shift of 2 then answers to input bit 7. The bits stay in walk order, which the
  // neighbour costs rely on.
  const bool shifts = SecondStubOf(kind, clip_shift).form != SecondStubForm::kNone;
  std::vector<int> bits;
  ScaleWalk walk = StartScaleWalk(routine);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) bits.push_back(run.bit + (shifts ? clip_shift : 0));
  return bits;
}

namespace {

int ZeroWaitCycles(const CallCost& cost) { return cost.cycles; }
int StCyclesOf(const CallCost& cost) { return cost.st_cycles; }

// The pattern of one choice per run.
SourceBits PatternOf(const std::vector<int>& bits, const std::vector<int>& choice, bool masked) {
  SourceBits pattern{0, 0};
  for (std::size_t i = 0; i < bits.size(); ++i) {
    // The bits are ORed together, so the runs' choices are independent only while no two runs
    // share a bit.
    const SourceBits one =
        ChoicesOfOneBit(masked, uint32_t{1} << bits[i])[static_cast<std::size_t>(choice[i])];
    pattern.colour |= one.colour;
    pattern.mask |= one.mask;
  }
  return pattern;
}

// The cheapest and dearest choice per run on one bus, by dynamic programming over the runs: a
// run's cost depends on its own choice and on the run before it (in the fast layout a block
// tests the next run and falls through or branches by both choices; in the standard layout
// that second term is zero), so a call's cost is the base plus each run's change on its own
// plus each pair of neighbouring runs' interaction.
struct ChainCosts {
  int base = 0;
  std::vector<std::vector<int>> single;  // [run][choice], change against the base
  // Entries where either choice is 0 stay zero, because the single costs were measured with the
  // neighbours at choice 0.
  std::vector<std::vector<std::vector<int>>> pair;  // [run][choice before][choice], interaction
};

struct ChainExtreme {
  int cycles = 0;
  std::vector<int> choice;
};

// total[i][b] is the extreme over runs 0 to i when run i takes choice b, without the base, and
// from[i][b] is the choice of run i - 1 that led there. The work grows with runs times choices
// squared.
ChainExtreme ExtremeOf(const ChainCosts& costs, bool most) {
  const std::size_t runs = costs.single.size();
  const std::size_t choices = runs == 0 ? 1 : costs.single[0].size();
  std::vector<std::vector<int>> total(runs, std::vector<int>(choices, 0));
  std::vector<std::vector<int>> from(runs, std::vector<int>(choices, 0));
  for (std::size_t i = 0; i < runs; ++i) {
    for (std::size_t b = 0; b < choices; ++b) {
      int best = 0;
      for (std::size_t a = 0; a < (i == 0 ? 1 : choices); ++a) {
        const int value = i == 0 ? 0 : total[i - 1][a] + costs.pair[i][a][b];
        // The first candidate is always taken, so the starting 0 never competes with real values.
        // Strict comparisons leave ties with the lowest choice.
        if (a == 0 || (most ? value > best : value < best)) {
          best = value;
          from[i][b] = static_cast<int>(a);
        }
      }
      total[i][b] = best + costs.single[i][b];
    }
  }
  ChainExtreme extreme;
  extreme.choice.assign(runs, 0);
  extreme.cycles = costs.base;
  if (runs == 0) return extreme;
  std::size_t last = 0;
  for (std::size_t b = 1; b < choices; ++b) {
    if (most ? total[runs - 1][b] > total[runs - 1][last] : total[runs - 1][b] < total[runs - 1][last]) last = b;
  }
  extreme.cycles += total[runs - 1][last];
  // Follows `from` back from the last run's best choice. Testing before the decrement lets the
  // unsigned index reach 0 without wrapping.
  for (std::size_t i = runs; i-- > 0;) {
    extreme.choice[i] = static_cast<int>(last);
    last = static_cast<std::size_t>(from[i][last]);
  }
  return extreme;
}

}  // namespace

// For 32 runs of a masked file this takes 1 + 64 + 124 = 189 calls and four to confirm, instead of
// 3 to the power of 32. *cost is written only on success.
bool SearchExtremes(ScalerKind kind, int entry_height, int stub, const CallWithBits& call,
                    const std::string& path, EntryCost* cost, std::string* error) {
  const bool masked = DescriptionOf(kind).masked;
  const std::vector<int> bits = TestedInputBits(kind, entry_height, stub);
  const std::size_t runs = bits.size();
  const std::size_t choices = masked ? 3 : 2;
  int (*const buses[2])(const CallCost&) = {ZeroWaitCycles, StCyclesOf};
  ChainCosts chain[2];
  bool ok = true;
  const auto measure = [&](const std::vector<int>& choice, int* cycles) {
    const CallCost measured = call(PatternOf(bits, choice, masked));
    if (!measured.ok) {
      // Keeps the first error. Calls still made before the outer loop stops leave meaningless
      // differences, which the return on !ok discards.
      if (ok) *error = measured.error;
      ok = false;
      return;
    }
    for (int b = 0; b < 2; ++b) cycles[b] = buses[b](measured);
  };
  std::vector<int> choice(runs, 0);
  int base[2] = {0, 0};
  measure(choice, base);
  for (int b = 0; b < 2; ++b) {
    chain[b].base = base[b];
    chain[b].single.assign(runs, std::vector<int>(choices, 0));
    chain[b].pair.assign(runs, std::vector<std::vector<int>>(choices, std::vector<int>(choices, 0)));
  }
  for (std::size_t i = 0; i < runs && ok; ++i) {
    for (std::size_t a = 1; a < choices; ++a) {
      choice[i] = static_cast<int>(a);
      int cycles[2] = {0, 0};
      measure(choice, cycles);
      for (int b = 0; b < 2; ++b) chain[b].single[i][a] = cycles[b] - base[b];
    }
    // Back to choice 0, so that the next run is measured with no other run changed.
    choice[i] = 0;
  }
  for (std::size_t i = 1; i < runs && ok; ++i) {
    for (std::size_t a = 1; a < choices; ++a) {
      for (std::size_t c = 1; c < choices; ++c) {
        choice[i - 1] = static_cast<int>(a);
        choice[i] = static_cast<int>(c);
        int cycles[2] = {0, 0};
        measure(choice, cycles);
        for (int b = 0; b < 2; ++b) {
          // What two neighbours cost beyond their separate changes: with base 100, changes of 4
          // and 6 and a measured 108, the interaction is -2.
          chain[b].pair[i][a][c] =
              cycles[b] - base[b] - chain[b].single[i - 1][a] - chain[b].single[i][c];
        }
      }
    }
    choice[i - 1] = 0;
    choice[i] = 0;
  }
  if (!ok) return false;
  // Each bus gets its own search, since the cheapest pattern on one need not be cheapest on the
  // other.
  const ChainExtreme zero_wait_fewest = ExtremeOf(chain[0], false);
  const ChainExtreme zero_wait_most = ExtremeOf(chain[0], true);
  const ChainExtreme st_fewest = ExtremeOf(chain[1], false);
  const ChainExtreme st_most = ExtremeOf(chain[1], true);
  const SourceBits cheapest = PatternOf(bits, zero_wait_fewest.choice, masked);
  const SourceBits dearest = PatternOf(bits, zero_wait_most.choice, masked);
  const SourceBits st_cheapest = PatternOf(bits, st_fewest.choice, masked);
  const SourceBits st_dearest = PatternOf(bits, st_most.choice, masked);
  const CallCost fewest_cost = call(cheapest);
  const CallCost most_cost = call(dearest);
  const CallCost st_fewest_cost = call(st_cheapest);
  const CallCost st_most_cost = call(st_dearest);
  for (const CallCost* extreme : {&fewest_cost, &most_cost, &st_fewest_cost, &st_most_cost}) {
    if (!extreme->ok) {
      *error = extreme->error;
      return false;
    }
  }
  // Equality must be exact. An effect between runs further apart than neighbours is not in the
  // sums and would show up here as a difference.
  const bool zero_wait_adds_up = fewest_cost.cycles == zero_wait_fewest.cycles &&
                                 most_cost.cycles == zero_wait_most.cycles;
  const bool st_adds_up = st_fewest_cost.st_cycles == st_fewest.cycles &&
                          st_most_cost.st_cycles == st_most.cycles;
  if (!zero_wait_adds_up || !st_adds_up) {
    *error = path + ", entry height " + std::to_string(entry_height) +
             ", stub " + std::to_string(stub) + ": the runs' costs do not add up " +
             (zero_wait_adds_up ? "on the ST's bus" : "at zero wait states") +
             ", so the extremes are not known";
    return false;
  }
  cost->cycles_best = fewest_cost.cycles;
  cost->cycles_worst = most_cost.cycles;
  cost->best_bits = cheapest;
  cost->worst_bits = dearest;
  cost->bus_worst = most_cost.bus;
  cost->st_best_bits = st_cheapest;
  cost->st_worst_bits = st_dearest;
  cost->st_predicted.best = st_fewest_cost.st_cycles;
  cost->st_predicted.worst = st_most_cost.st_cycles;
  // The ST's cycles for the patterns that are extreme at zero wait states, which may lie inside
  // the ST's own range.
  cost->st_predicted.at_best_bits = fewest_cost.st_cycles;
  cost->st_predicted.at_worst_bits = most_cost.st_cycles;
  return true;
}

