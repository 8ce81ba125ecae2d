#include "amiga_costs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "amiga_column_code.h"
#include "frame_budget.h"
#include "m68k_timing.h"

namespace {

constexpr int kTimedFirstLine = 0x40;

// The sequence of a path's bus cycles, instruction after instruction.
std::string PathSequence(const std::vector<PathStep>& path) {
  // Steps are joined with single spaces and none in front: steps with "A" and "B C" give "A B C".
  // A step without bus timing adds "?", since a null pointer must not be made into a string.
  std::string sequence;
  for (const PathStep& step : path) {
    const InstructionTiming timing = TimingOf(step.opcode, step.taken);
    sequence += std::string(sequence.empty() ? "" : " ") + (timing.bus != nullptr ? timing.bus : "?");
  }
  return sequence;
}

std::string Joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    text += (text.empty() ? "" : " ") + part;
  }
  return text;
}

void Add(AmigaCycles* cycles, int value) {
  cycles->fewest = cycles->starts == 0 ? value : std::min(cycles->fewest, value);
  cycles->most = std::max(cycles->most, value);
  cycles->total += value;
  ++cycles->starts;
}

std::size_t Phase(int clock) { return static_cast<std::size_t>(clock % kAmigaLineClocks); }

// A timed call's window from its routine's way in up to the caller's first instruction, and from
// there to the routine's rts back to the driver.
std::string WindowUpToCaller(const AmigaTimedCall& timed) {
  return Joined({TimedWindowBeforeCall(), timed.early ? AmigaColumnEarlyEntryBus() : "",
                 AmigaColumnSetupBus()});
}

std::string RoutineSequence(const AmigaTimedCall& timed, const std::string& call, ScalerKind kind) {
  const CallerBus caller = ColumnCallerBus(kind);
  return Joined({timed.early ? AmigaColumnEarlyEntryBus() : "", AmigaColumnSetupBus(),
                 caller.before, call, caller.after, AmigaColumnReturnBus()});
}

// A window's bus sequence, parsed when it is well formed.
struct ParsedWindow {
  std::string text;
  bool ok = false;
  std::vector<BusStep> steps;
};

ParsedWindow ParseWindow(const std::string& text) {
  ParsedWindow window;
  window.text = text;
  window.ok = ParseBusSequence(text.c_str(), &window.steps);
  return window;
}

// RunOnAmigaBus of the window's text.
int RunWindow(const AmigaDisplay& display, int clock, const ParsedWindow& window) {
  return window.ok ? RunOnAmigaBus(display, clock, window.steps)
                   : RunOnAmigaBus(display, clock, window.text.c_str());
}

std::string DescribeCell(const AmigaEntryCost& row, std::size_t pattern, std::size_t mode) {
  return std::string(DescriptionOf(row.kind).name) + " " + DescriptionOf(row.layout).name +
         ", entry height " + std::to_string(row.entry_height) + ", stub " +
         std::to_string(row.stub) + ", " + AmigaPatterns()[pattern].name + ", " +
         AmigaScreenModes()[mode].name;
}

}  // namespace

std::string MeanText(const AmigaCycles& cycles) {
  if (cycles.starts <= 0) return "";
  // Rounded half up, in tenths: (10 total / starts + 1/2).
  const long tenths = (20 * cycles.total + cycles.starts) / (2L * cycles.starts);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

const std::vector<AmigaPattern>& AmigaPatterns() {
  static const std::vector<AmigaPattern> patterns = {
      {"all OR", "OR", [](const EntryCost&) { return kAllOrBits; }, false},
      {"all AND", "AND", [](const EntryCost&) { return kAllAndBits; }, false},
      {"all skipped", "skipped", [](const EntryCost&) { return kAllSkippedBits; }, true},
      {"the zero-wait worst", nullptr, [](const EntryCost& c) { return c.worst_bits; }, false},
  };
  return patterns;
}

std::vector<int> ColumnStarts(const AmigaDisplay& display, ScalerKind kind) {
  const std::vector<CallerInstruction>& sequence = ColumnCallSequence(kind);
  const std::vector<int> last = ClocksFromEveryStart(display, sequence.back().bus_cycles);
  std::set<int> ends;
  for (int clock = 0; clock < kAmigaLineClocks; ++clock) {
    ends.insert((clock + last[static_cast<std::size_t>(clock)]) % kAmigaLineClocks);
  }
  return std::vector<int>(ends.begin(), ends.end());
}

AmigaColumnBus ColumnOnAmigaBus(const AmigaDisplay& display, ScalerKind kind) {
  const CallerBus caller = ColumnCallerBus(kind);
  return AmigaColumnBus{ColumnStarts(display, kind),
                        ClocksFromEveryStart(display, caller.before.c_str()),
                        ClocksFromEveryStart(display, caller.after.c_str())};
}

AmigaCell CellOnAmigaBus(const AmigaDisplay& display, const AmigaColumnBus& column,
                         const std::vector<BusStep>& call_steps) {
  // The bus repeats every line, so a run's time depends on the colour clock it starts at alone.
  const std::vector<int> call = ClocksFromEveryStart(display, call_steps);
  AmigaCell cell;
  for (const int start : column.starts) {
    const int called = start + column.before[Phase(start)];
    const int returned = called + call[Phase(called)];
    const int end = returned + column.after[Phase(returned)];
    Add(&cell.call, 2 * (returned - called));
    Add(&cell.column, 2 * (end - start));
  }
  return cell;
}

bool ConfirmOnAmiga(const AmigaTiming& timing, std::vector<AmigaEntryCost>* rows,
                    std::string* error) {
  if (timing.beams.size() != timing.calls.size()) {
    *error = std::to_string(timing.beams.size()) + " beam positions for " +
             std::to_string(timing.calls.size()) + " timed calls on the Amiga";
    return false;
  }
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  // Each window parsed once, for the many calls (of every screen mode) that time it: by the
  // call's sequence and way in, and up to the caller by the way in alone.
  std::map<std::pair<std::size_t, bool>, ParsedWindow> windows;
  std::map<bool, ParsedWindow> up_to_caller;
  constexpr int kShown = 8;
  int differing = 0;
  std::string text;
  for (std::size_t i = 0; i < timing.calls.size(); ++i) {
    const AmigaTimedCall& timed = timing.calls[i];
    AmigaEntryCost& row = (*rows)[timed.row];
    const AmigaDisplay& display = modes[timed.mode];
    const int start = BeamClock(timing.beams[i].before);
    ParsedWindow& window = windows[{timed.sequence, timed.early}];
    if (window.text.empty()) {
      window = ParseWindow(
          TimedWindow(RoutineSequence(timed, timing.sequences[timed.sequence], row.kind)));
    }
    const int model = NextCpuSlot(display, RunWindow(display, start + 2, window)) - start;
    const int machine = BeamClock(timing.beams[i].after) - start;
    if (model == machine) {
      ParsedWindow& caller_window = up_to_caller[timed.early];
      if (caller_window.text.empty()) caller_window = ParseWindow(WindowUpToCaller(timed));
      const int caller = RunWindow(display, start + 2, caller_window);
      std::vector<int>& at = row.cells[timed.pattern][timed.mode].confirmed_at;
      at.push_back(static_cast<int>(Phase(caller)));
      std::sort(at.begin(), at.end());
      at.erase(std::unique(at.begin(), at.end()), at.end());
      continue;
    }
    if (++differing <= kShown) {
      text += "\n  " + DescribeCell(row, timed.pattern, timed.mode) + ", from colour clock " +
              std::to_string(Phase(start)) + ": " +
              std::to_string(machine) + " colour clocks on the machine, " +
              std::to_string(model) + " by the bus model";
    }
  }
  if (differing == 0) return true;
  if (differing > kShown) text += "\n  ...";
  *error = std::to_string(differing) + " timed calls on the Amiga differ from its bus model:" + text;
  return false;
}

namespace {

// A cell to time on the machine: the piece of code (a file with its column callers) and where its
// routine lies in it, its pattern and the call's own bus cycles.
struct TimedCell {
  std::size_t row;
  std::size_t pattern;
  std::size_t mode;
  int piece;
  uint32_t routine;
  SourceBits bits;
  std::size_t sequence;  // of AmigaTiming::sequences
};

void AddTimedCall(const TimedCell& cell, bool early, std::size_t delay,
                  std::vector<AmigaCall>* calls, AmigaTiming* timing) {
  AmigaCall call;
  call.piece = cell.piece;
  call.entry = early ? cell.routine - 2 : cell.routine;
  call.d0 = cell.bits.colour;
  call.d3 = cell.bits.mask;
  call.delay = static_cast<uint8_t>(delay % 64);
  call.display = AmigaScreenModes()[cell.mode];
  calls->push_back(call);
  timing->calls.push_back(AmigaTimedCall{cell.row, cell.pattern, cell.mode, early, cell.sequence});
}

// The calls that time each cell still confirmed from fewer than two start positions: both ways
// into its routine, at delays half their range apart, in the first round; in each round after it
// three more, at delays of their own. The delay moves the start, but the driver's wait for the
// line and the display's slots can still bring two calls to the same colour clock.
constexpr int kTimingRounds = 3;

void PlanRound(const std::vector<TimedCell>& cells, int round, std::vector<AmigaCall>* calls,
               AmigaTiming* timing) {
  for (const TimedCell& cell : cells) {
    const std::size_t delay = calls->size() * 5 + 7 * static_cast<std::size_t>(round);
    if (round == 0) {
      AddTimedCall(cell, false, delay, calls, timing);
      AddTimedCall(cell, true, delay + 32, calls, timing);
    } else {
      AddTimedCall(cell, false, delay + 11, calls, timing);
      AddTimedCall(cell, true, delay + 27, calls, timing);
      AddTimedCall(cell, false, delay + 45, calls, timing);
    }
  }
}

}  // namespace

bool MeasureOnAmiga(const std::vector<LoadedScalers*>& files, const std::vector<EntryCost>& costs,
                    std::vector<AmigaEntryCost>* rows, std::string* error, AmigaTiming* timing) {
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  const std::size_t first_row = rows->size();
  const auto fail = [&](const std::string& why) {
    *error = why;
    rows->resize(first_row);
    return false;
  };
  // Every file with its column callers, a piece of code of its own in the same runs.
  std::vector<AssembledCode> codes(files.size());
  std::vector<CodePiece> pieces;
  AmigaTiming kept;
  std::vector<TimedCell> cells;
  std::vector<AmigaColumnBus> columns[2];  // per kind, per mode
  // The bus model's cells of a call's path, per screen mode, by kind and path.
  std::map<std::pair<ScalerKind, std::string>, std::vector<AmigaCell>> modelled_cells;
  for (const ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    for (const AmigaDisplay& display : modes) {
      columns[static_cast<int>(kind)].push_back(ColumnOnAmigaBus(display, kind));
    }
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    LoadedScalers* file = files[f];
    const LoadedScalerFile& loaded = LoadedFileOf(file);
    std::string why;
    if (!AssembleText(ConfiguredToolPaths(), loaded.parts.asm_text + AmigaColumnCode(*loaded.file),
                      &codes[f], &why, loaded.path + " with the column callers")) {
      return fail(why);
    }
    pieces.push_back(CodePiece{loaded.path, &codes[f]});
    for (const EntryCost& cost : costs) {
      if (cost.kind != loaded.file->kind || cost.layout != LayoutOf(file)) continue;
      AmigaEntryCost row;
      row.kind = cost.kind;
      row.layout = cost.layout;
      row.entry_height = cost.entry_height;
      row.stub = cost.stub;
      row.cells.resize(AmigaPatterns().size());
      const uint32_t routine =
          codes[f].symbols.at(AmigaColumnLabel(cost.entry_height, cost.stub));
      for (std::size_t p = 0; p < AmigaPatterns().size(); ++p) {
        const AmigaPattern& pattern = AmigaPatterns()[p];
        if (pattern.masked_only && !loaded.file->masked) continue;
        const SourceBits bits = pattern.bits(cost);
        std::vector<PathStep> path;
        const CallCost model = MeasureCall(file, cost.entry_height, cost.stub, bits, &path);
        if (!model.ok) return fail(model.error);
        kept.sequences.push_back(PathSequence(path));
        // A third of the calls take a path another call of the same kind took.
        std::vector<AmigaCell>& modelled = modelled_cells[{cost.kind, kept.sequences.back()}];
        if (modelled.empty()) {
          std::vector<BusStep> steps;
          ParseBusSequence(kept.sequences.back().c_str(), &steps);
          for (std::size_t m = 0; m < modes.size(); ++m) {
            modelled.push_back(
                CellOnAmigaBus(modes[m], columns[static_cast<int>(cost.kind)][m], steps));
          }
        }
        for (std::size_t m = 0; m < modes.size(); ++m) {
          row.cells[p].push_back(modelled[m]);
          cells.push_back(TimedCell{rows->size(), p, m, static_cast<int>(f), routine, bits,
                                    kept.sequences.size() - 1});
        }
      }
      rows->push_back(std::move(row));
    }
  }

  std::vector<TimedCell> unconfirmed = cells;
  for (int round = 0; round < kTimingRounds && !unconfirmed.empty(); ++round) {
    AmigaTiming timed;
    std::vector<AmigaCall> calls;
    PlanRound(unconfirmed, round, &calls, &timed);
    timed.sequences.swap(kept.sequences);
    AmigaRunOptions options;
    options.timed_line = kTimedFirstLine;
    AmigaRun run;
    MachineFailure failure;
    if (!RunCallsOnAmiga(pieces, calls, {}, options, &run, &failure)) {
      return fail("timing the scalers on the Amiga: " + failure.message);
    }
    timed.beams = run.beams;
    std::string why;
    const bool confirmed = ConfirmOnAmiga(timed, rows, &why);
    timed.sequences.swap(kept.sequences);
    if (!confirmed) return fail(why);
    kept.calls.insert(kept.calls.end(), timed.calls.begin(), timed.calls.end());
    kept.beams.insert(kept.beams.end(), timed.beams.begin(), timed.beams.end());
    std::vector<TimedCell> left;
    for (const TimedCell& cell : unconfirmed) {
      if ((*rows)[cell.row].cells[cell.pattern][cell.mode].confirmed_at.size() < 2) {
        left.push_back(cell);
      }
    }
    unconfirmed = std::move(left);
  }
  if (!unconfirmed.empty()) {
    const TimedCell& cell = unconfirmed.front();
    return fail(DescribeCell((*rows)[cell.row], cell.pattern, cell.mode) + " (and " +
                std::to_string(unconfirmed.size() - 1) +
                " cells more): the machine started the caller at one colour clock only, in " +
                std::to_string(kTimingRounds) + " rounds of timed calls");
  }
  if (timing != nullptr) *timing = std::move(kept);
  return true;
}
