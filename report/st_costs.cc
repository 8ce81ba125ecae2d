/*
 * Measures the report's rows on the emulated ST and holds the result against the bus model's
 * figures. MeasureOnSt turns the patterns of each row into calls, has them all run in one batch
 * and stores the cycles in the row's `st`. For the first figure that differs, the call is run
 * again in the model and traced on the ST, and WherePathsPart names the instruction where the two
 * disagree. The rows must come from MeasureAllEntries, which supplies both the predictions and the
 * bits of the extreme patterns.
 */
#include "st_costs.h"

#include <map>
#include <utility>

#include "hex.h"
#include "m68k_timing.h"
#include "st_entry_cycles.h"
#include "machine_failures.h"

// Loads the registers just as MeasureCall does, so that both judges run the same call. The file
// index is not set here: MeasureOnSt fills it in for its batch, while a trace concerns a single
// file.
StEntryCall StCallOf(const EntryCost& cost, SourceBits bits) {
  StEntryCall call;
  call.entry_height = cost.entry_height;
  call.stub = cost.stub;
  call.d0 = bits.colour;
  call.d1 = kMeasuredOrWord;
  call.d2 = kMeasuredAndWord;
  call.d3 = bits.mask;
  return call;
}

namespace {

// The patterns each row is measured with, where its figure goes, and the pattern itself.
struct Pattern {
  const char* name;
  // A member pointer, so that one entry selects the same figure in both `st` and `st_predicted`.
  int StCycles::*figure;
  // Takes the row because the extremes' bits differ from row to row; the fixed patterns ignore it.
  SourceBits (*bits)(const EntryCost& cost);
  bool masked_only;
};

// MeasureOnSt keeps pointers to these entries while it works, so they have to stay in place.
const Pattern kPatterns[] = {
    {"all OR", &StCycles::all_or, [](const EntryCost&) { return kAllOrBits; }, false},
    {"all AND", &StCycles::all_and, [](const EntryCost&) { return kAllAndBits; }, false},
    {"all skipped", &StCycles::all_skipped, [](const EntryCost&) { return kAllSkippedBits; },
     true},
    {"the ST's best", &StCycles::best, [](const EntryCost& c) { return c.st_best_bits; }, false},
    {"the ST's worst", &StCycles::worst, [](const EntryCost& c) { return c.st_worst_bits; },
     false},
    {"the zero-wait best", &StCycles::at_best_bits,
     [](const EntryCost& c) { return c.best_bits; }, false},
    {"the zero-wait worst", &StCycles::at_worst_bits,
     [](const EntryCost& c) { return c.worst_bits; }, false},
};

// Falls back to the bare offset when no label is found for it.
std::string Where(const LoadedScalerFile& loaded, uint32_t offset) {
  const std::string label = NearestLabel(loaded.code.symbols, offset);
  return label.empty() ? Hex(offset, 4) : label;
}

// Looks the timing up again from the opcode and the branch outcome, the same two inputs the count
// used, so the form named is the one the model charged for.
std::string Describe(const LoadedScalerFile& loaded, const PathStep& step) {
  const InstructionTiming timing = TimingOf(step.opcode, step.taken);
  return std::string(timing.form != nullptr ? timing.form : "an instruction without a timing") +
         " (" + Hex(step.opcode, 4) + ") at " + Where(loaded, step.offset);
}

std::string DescribeCall(const LoadedScalerFile& loaded, const EntryCost& cost,
                         const Pattern& pattern, SourceBits bits) {
  // %d3 is named only for a masked file; it means nothing to the opaque one.
  const std::string mask = loaded.file->masked ? ", %d3 " + Hex(bits.mask) : "";
  return loaded.path + ", entry height " + std::to_string(cost.entry_height) + ", stub " +
         std::to_string(cost.stub) + ", " + pattern.name + " pattern (%d0 " + Hex(bits.colour) +
         mask + ")";
}

// Runs the call once more in the model, with its path, and traced on the ST, and says where
// they part.
std::string ExplainDifference(LoadedScalers* scalers, const EntryCost& cost, SourceBits bits) {
  // Returns a text in every case, even when the model or the trace fails, because MeasureOnSt
  // appends it to an error message that must still be given.
  std::vector<PathStep> path;
  const CallCost model = MeasureCall(scalers, cost.entry_height, cost.stub, bits, &path);
  if (!model.ok) return model.error;
  const StEntryCall call = StCallOf(cost, bits);  // of the one file traced
  std::vector<StStep> steps;
  int cycles = 0;
  std::string error;
  if (!TraceEntryCall(LoadedFileOf(scalers), call, &steps, &cycles, &error)) {
    return "tracing the call on the ST failed: " + error;
  }
  const std::string parting =
      WherePathsPart(LoadedFileOf(scalers), path, model.st_cycles, steps, cycles);
  return parting.empty() ? "traced instruction by instruction, the ST agrees with the model"
                         : parting;
}

}  // namespace

// Returns "" when path, clocks and total all agree. The paths are compared first, by offset, and
// then the clocks along the part they share, so a timing difference before the fork is reported
// ahead of the fork itself.
std::string WherePathsPart(const LoadedScalerFile& loaded, const std::vector<PathStep>& predicted,
                           int predicted_cycles, const std::vector<StStep>& st, int st_cycles) {
  std::size_t common = 0;
  while (common < predicted.size() && common < st.size() &&
         predicted[common].offset == st[common].offset) {
    ++common;
  }
  // Offsets 0, 4, 8 against 0, 4, 12 share two steps and part after the second. A path that merely
  // stops earlier than the other is not the same path either.
  const bool same_path = common == predicted.size() && common == st.size();
  // The first instruction whose clocks differ, up to where the paths part: the last one they
  // share (a branch, say) may end apart because they part there.
  for (std::size_t i = 0; i < common; ++i) {
    // An ST step records only the clock it starts at, so its end is the start of the next step, or
    // the call's total for the last one. If the model runs two steps over 0 to 8 and 8 to 24, and
    // the ST starts them at 0 and 8 but totals 28, the second step is reported as ending at 24
    // against 28.
    const int st_end = i + 1 < st.size() ? st[i + 1].clock : st_cycles;
    const bool check_end = same_path || i + 1 < common;
    if (predicted[i].st_start != st[i].clock || (check_end && predicted[i].st_end != st_end)) {
      return "they part at " + Describe(loaded, predicted[i]) +
             ": the bus model runs it from clock " + std::to_string(predicted[i].st_start) +
             " to " + std::to_string(predicted[i].st_end) + ", the ST from " +
             std::to_string(st[i].clock) + " to " + std::to_string(st_end);
    }
  }
  if (!same_path) {
    const std::string after =
        common == 0 ? "" : " after " + Describe(loaded, predicted[common - 1]);
    // At least one path has a step beyond the shared ones; a path that has none is said to return.
    const std::string predicted_next = common < predicted.size()
                                           ? "goes on at " + Where(loaded, predicted[common].offset)
                                           : "returns";
    const std::string st_next =
        common < st.size() ? "goes on at " + Where(loaded, st[common].offset) : "returns";
    return "the paths part" + after + ": the bus model " + predicted_next + ", the ST " + st_next;
  }
  // Every step has matched by now, the last one's end included, so a difference left here lies
  // between the model's total and the end of its own last step, or between the totals of two empty
  // paths.
  if (predicted_cycles != st_cycles) {
    return "every instruction agrees, but the call ends at clock " +
           std::to_string(predicted_cycles) + " by the bus model and " +
           std::to_string(st_cycles) + " on the ST";
  }
  return "";
}

// Fills `st` in the rows of the given files. It returns false when the batch fails or when any
// figure differs from its prediction; in the second case the rows have been filled all the same.
bool MeasureOnSt(const std::vector<LoadedScalers*>& files, std::vector<EntryCost>* costs,
                 std::string* error) {
  // Every row's patterns as calls, each pattern of a row once, every file's in one list.
  struct Measured {
    std::size_t file;
    std::size_t row;
    const Pattern* pattern;
    SourceBits bits;
    // Index into `calls`, and into `cycles` once the batch has run; patterns with equal bits share
    // it.
    std::size_t call;
  };
  std::vector<Measured> measured;
  std::vector<StEntryCall> calls;
  std::vector<const LoadedScalerFile*> loaded_files;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const LoadedScalerFile& loaded = LoadedFileOf(files[f]);
    const ScalerFileDescription& file = *loaded.file;
    loaded_files.push_back(&loaded);
    for (std::size_t row = 0; row < costs->size(); ++row) {
      const EntryCost& cost = (*costs)[row];
      // `costs` holds the rows of all files together, so a row is matched to its file by kind and
      // layout.
      if (cost.kind != file.kind || cost.layout != LayoutOf(files[f])) continue;
      std::map<std::pair<uint32_t, uint32_t>, std::size_t> call_of_bits;
      for (const Pattern& pattern : kPatterns) {
        if (pattern.masked_only && !file.masked) continue;
        const SourceBits bits = pattern.bits(cost);
        // The opaque file takes no mask, so its key leaves the mask out: bits {0, 0} as a best
        // pattern and the all-AND bits {0, ~0} both give (0, 0) and cost one call. Each still gets
        // its own Measured entry, so both figures are filled.
        const auto key = std::make_pair(bits.colour, file.masked ? bits.mask : 0u);
        auto known = call_of_bits.find(key);
        if (known == call_of_bits.end()) {
          // The size before the append is the index the new call is about to get, so this has to
          // come before push_back.
          known = call_of_bits.emplace(key, calls.size()).first;
          StEntryCall call = StCallOf(cost, bits);
          call.file = static_cast<int>(f);
          calls.push_back(call);
        }
        measured.push_back(Measured{f, row, &pattern, bits, known->second});
      }
    }
  }
  std::vector<int> cycles;
  if (!MeasureEntryCycles(loaded_files, calls, &cycles, error)) {
    if (loaded_files.size() == 1) *error = loaded_files[0]->path + ": " + *error;
    return false;
  }

  // The two judges, row by row. The first row that differs is traced to the instruction.
  constexpr int kRowsShown = 8;
  int differing = 0;
  std::string text;
  for (const Measured& m : measured) {
    EntryCost& cost = (*costs)[m.row];
    const int on_st = cycles[m.call];
    // Stored before the comparison, so that a differing figure reaches the row too.
    cost.st.*(m.pattern->figure) = on_st;
    const int predicted = cost.st_predicted.*(m.pattern->figure);
    if (on_st == predicted) continue;
    // Goes on counting after the eighth difference but no longer describes them: with 11 the
    // message says 11, lists 8 and ends with "...".
    if (++differing > kRowsShown) continue;
    text += "\n  " + DescribeCall(*loaded_files[m.file], cost, *m.pattern, m.bits) +
            ": the bus model gives " + std::to_string(predicted) + " cycles, the ST " +
            std::to_string(on_st);
    // Only the first difference is traced, since each trace means running the call again in the
    // model and on the ST.
    if (differing == 1) text += ";\n    " + ExplainDifference(files[m.file], cost, m.bits);
  }
  if (differing == 0) return true;
  if (differing > kRowsShown) text += "\n  ...";
  *error = std::to_string(differing) +
           " calls cost on the ST what the bus model does not give them:" + text;
  return false;
}
