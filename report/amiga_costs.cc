#include "amiga_costs.h"

#include <algorithm>

#include "amiga_bus.h"
#include "amiga_calls.h"
#include "frame_budget.h"
#include "m68k_timing.h"

namespace {

constexpr int kTimedFirstLine = 0x40;

struct AmigaPattern {
  const char* name;
  std::vector<AmigaCycles> AmigaEntryCost::*figures;
  SourceBits (*bits)(const EntryCost& cost);
  bool masked_only;
};

const AmigaPattern kAmigaPatterns[] = {
    {"all OR", &AmigaEntryCost::all_or, [](const EntryCost&) { return kAllOrBits; }, false},
    {"all AND", &AmigaEntryCost::all_and, [](const EntryCost&) { return kAllAndBits; }, false},
    {"all skipped", &AmigaEntryCost::all_skipped,
     [](const EntryCost&) { return kAllSkippedBits; }, true},
    {"the zero-wait worst", &AmigaEntryCost::at_worst_bits,
     [](const EntryCost& c) { return c.worst_bits; }, false},
};

// The sequence of a path's bus cycles, instruction after instruction.
std::string PathSequence(const std::vector<PathStep>& path) {
  std::string sequence;
  for (const PathStep& step : path) {
    const InstructionTiming timing = TimingOf(step.opcode, step.taken);
    sequence += std::string(sequence.empty() ? "" : " ") + (timing.bus != nullptr ? timing.bus : "?");
  }
  return sequence;
}

// The fewest and most cycles of a sequence over every colour clock of a line it can start at.
AmigaCycles OverStartPositions(const AmigaDisplay& display, const std::string& sequence) {
  const AmigaBusRange range = RunFromEveryStart(display, sequence.c_str());
  return AmigaCycles{2 * range.fewest, 2 * range.most};
}

std::string Range(const AmigaCycles& cycles) {
  if (cycles.fewest == cycles.most) return std::to_string(cycles.fewest);
  return std::to_string(cycles.fewest) + "–" + std::to_string(cycles.most);
}

int MostOfRow(const AmigaEntryCost& row, std::size_t mode) {
  int most = 0;
  for (const AmigaPattern& pattern : kAmigaPatterns) {
    const std::vector<AmigaCycles>& figures = row.*pattern.figures;
    if (!figures.empty()) most = std::max(most, figures[mode].most);
  }
  return most;
}

// The caller sequence of a column of `kind` (frame_budget.h) on the Amiga's bus, at its dearest
// start.
int CallerMost(const AmigaDisplay& display, ScalerKind kind) {
  std::string sequence;
  for (const CallerInstruction& instruction : ColumnCallSequence(kind)) {
    sequence += std::string(sequence.empty() ? "" : " ") + instruction.bus_cycles;
  }
  return OverStartPositions(display, sequence).most;
}

}  // namespace

bool MeasureOnAmiga(LoadedScalers* scalers, const std::vector<EntryCost>& costs,
                    std::vector<AmigaEntryCost>* rows, std::string* error) {
  // The Amiga's rows are the standard layout's: a file of another layout adds none.
  if (LayoutOf(scalers) != ScalerLayout::kStandard) return true;
  const LoadedScalerFile& loaded = LoadedFileOf(scalers);
  const ScalerFileDescription& file = *loaded.file;
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  struct Timed {
    std::size_t row;
    const AmigaPattern* pattern;
    std::string sequence;
  };
  std::vector<Timed> timed;
  std::vector<AmigaCall> calls;
  const std::size_t first_row = rows->size();
  for (const EntryCost& cost : costs) {
    if (cost.kind != file.kind || cost.layout != ScalerLayout::kStandard) continue;
    AmigaEntryCost row;
    row.kind = cost.kind;
    row.entry_height = cost.entry_height;
    row.stub = cost.stub;
    for (const AmigaPattern& pattern : kAmigaPatterns) {
      if (pattern.masked_only && !file.masked) continue;
      const SourceBits bits = pattern.bits(cost);
      std::vector<PathStep> path;
      const CallCost model = MeasureCall(scalers, cost.entry_height, cost.stub, bits, &path);
      if (!model.ok) {
        *error = model.error;
        return false;
      }
      const std::string sequence = PathSequence(path);
      for (const AmigaDisplay& display : modes) {
        (row.*pattern.figures).push_back(OverStartPositions(display, sequence));
        AmigaCall call;
        call.entry = StubCodeOffset(loaded, cost.entry_height, cost.stub);
        call.d0 = bits.colour;
        call.d3 = bits.mask;
        call.delay = static_cast<uint8_t>(calls.size() * 5 % 64);
        call.display = display;
        calls.push_back(call);
        timed.push_back(Timed{rows->size(), &pattern, sequence});
      }
    }
    rows->push_back(std::move(row));
  }

  AmigaRunOptions options;
  options.timed_line = kTimedFirstLine;
  AmigaRun run;
  MachineFailure failure;
  if (!RunCallsOnAmiga(SinglePiece(loaded.code), calls, {}, options, &run, &failure)) {
    *error = loaded.path + ": timing on the Amiga: " + failure.message;
    return false;
  }
  constexpr int kShown = 8;
  int differing = 0;
  std::string text;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    AmigaEntryCost& row = (*rows)[timed[i].row];
    ++row.machine_calls;
    const AmigaDisplay& display = calls[i].display;
    const int start = BeamClock(run.beams[i].before);
    const int model =
        NextCpuSlot(display, RunOnAmigaBus(display, start + 2,
                                           TimedWindow(timed[i].sequence).c_str())) - start;
    const int machine = BeamClock(run.beams[i].after) - start;
    if (model == machine) continue;
    if (++differing <= kShown) {
      text += "\n  " + loaded.path + ", entry height " + std::to_string(row.entry_height) +
              ", stub " + std::to_string(row.stub) + ", " + timed[i].pattern->name + ", " +
              display.name + ", from colour clock " + std::to_string(start % kAmigaLineClocks) +
              ": " + std::to_string(machine) + " colour clocks on the machine, " +
              std::to_string(model) + " by the bus model";
    }
  }
  if (differing > 0) {
    *error = std::to_string(differing) + " timed calls on the Amiga differ from its bus model:" +
             text;
    rows->resize(first_row);
    return false;
  }
  return true;
}

void WriteAmigaMarkdownReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows,
                              const std::vector<EntryCost>& costs) {
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  std::fprintf(out,
               "# What the scalers cost on an Amiga 500\n\n"
               "Cycles of a call (stub and routine, the caller's `jsr` not included) on a PAL "
               "Amiga 500: a\n68000 at %d Hz, the code and the pass in chip memory, which the "
               "CPU shares with the\ncustom chips' DMA. The display takes bus slots from the CPU "
               "only inside its window (a\n320-pixel screen, 640 in high resolution, 256 lines), "
               "and only while it fetches a line:\nthese figures are for a call that runs inside "
               "the window. Each cell is the fewest and the most\ncycles over the 227 colour "
               "clocks of a line the call can start at (one figure where the start\nmakes no "
               "difference); the display off still has the memory refresh's 4 slots a line.\n"
               "Fast memory, the blitter, the copper and interrupts are left out: code in fast "
               "memory runs\nwithout waits, and a blit, a copper list or an interrupt only takes "
               "more.\n\n"
               "The figures come from the Amiga's bus model (`machines/amiga/amiga_bus.h`) applied to the "
               "path the\n68000 model ran; every cell's pattern was also timed on FS-UAE's "
               "cycle-exact A500 from one\nstart position, and matched the model there to the "
               "colour clock.\n",
               kAmigaCpuHz);
  for (const ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const bool masked = DescriptionOf(kind).masked;
    std::fprintf(out, "\n## %s\n\n| entry | stub |", masked ? "Transparent" : "Opaque");
    for (const AmigaDisplay& display : modes) {
      std::fprintf(out, " %s: OR | AND |%s", display.name, masked ? " skipped |" : "");
    }
    std::fprintf(out, "\n|---:|---:|");
    for (std::size_t m = 0; m < modes.size(); ++m) std::fprintf(out, masked ? "---:|---:|---:|" : "---:|---:|");
    std::fprintf(out, "\n");
    for (const AmigaEntryCost& row : rows) {
      if (row.kind != kind) continue;
      std::fprintf(out, "| %d | %d |", row.entry_height, row.stub);
      for (std::size_t m = 0; m < modes.size(); ++m) {
        std::fprintf(out, " %s | %s |", Range(row.all_or[m]).c_str(),
                     Range(row.all_and[m]).c_str());
        if (masked) std::fprintf(out, " %s |", Range(row.all_skipped[m]).c_str());
      }
      std::fprintf(out, "\n");
    }
  }

  // The frame: as many columns as fit, each its dearest call and caller.
  const int frame = kAmigaFrameLines * kAmigaLineClocks * 2;
  std::fprintf(out,
               "\n## A frame's budget\n\n"
               "A PAL frame is %d lines of %d colour clocks: %d clock cycles at %d Hz (%.2f "
               "frames a\nsecond), beside the ST's %d at %d MHz and %d Hz. Pixel columns of one "
               "height, each drawn\nthrough the first stub with its dearest pattern and start and "
               "the caller's sequence of the\nST's budget, also at its dearest start, as if every "
               "line of the frame fetched the display\n(its 256 window lines do; the other %d "
               "give the CPU what the display off gives):\n\n| file | height | ST: columns |",
               kAmigaFrameLines, kAmigaLineClocks, frame, kAmigaCpuHz,
               kAmigaCpuHz / static_cast<double>(frame), kFrameCycles, kClockHz / 1000000,
               kFramesPerSecond, kAmigaFrameLines - 256);
  for (const AmigaDisplay& display : modes) std::fprintf(out, " %s: column | columns |", display.name);
  std::fprintf(out, "\n|---|---:|---:|");
  for (std::size_t m = 0; m < modes.size(); ++m) std::fprintf(out, "---:|---:|");
  std::fprintf(out, "\n");
  // The Amiga's rows are the standard layout's.
  for (const ColumnBudget& budget : WorkedExample(costs)) {
    if (budget.layout != ScalerLayout::kStandard) continue;
    std::vector<int> caller;
    for (const AmigaDisplay& display : modes) caller.push_back(CallerMost(display, budget.kind));
    for (const AmigaEntryCost& row : rows) {
      if (row.kind != budget.kind || row.entry_height != budget.height || row.stub != 1) continue;
      std::fprintf(out, "| %s | %d | %d |", DescriptionOf(budget.kind).name, budget.height,
                   budget.st_columns_per_frame);
      for (std::size_t m = 0; m < modes.size(); ++m) {
        const int column = MostOfRow(row, m) + caller[m];
        std::fprintf(out, " %d | %d |", column, frame / column);
      }
      std::fprintf(out, "\n");
    }
  }
}

void WriteAmigaCsvReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows) {
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  std::fprintf(out, "file,entry_height,stub,pattern,planes,resolution,fewest_cycles,most_cycles\n");
  for (const AmigaEntryCost& row : rows) {
    for (const AmigaPattern& pattern : kAmigaPatterns) {
      const std::vector<AmigaCycles>& figures = row.*pattern.figures;
      for (std::size_t m = 0; m < figures.size(); ++m) {
        std::fprintf(out, "%s,%d,%d,%s,%d,%s,%d,%d\n", DescriptionOf(row.kind).name, row.entry_height,
                     row.stub, pattern.name, modes[m].planes, modes[m].hires ? "high" : "low",
                     figures[m].fewest, figures[m].most);
      }
    }
  }
}
