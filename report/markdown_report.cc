// The report for reading: what each call costs, what the caller adds, and what a frame holds.
#include <string>

#include "cost_columns.h"
#include "frame_budget.h"
#include "scaler_costs.h"

namespace {

// `st_total`: the ST's cycles of the whole sequence, or -1 for a table without a total.
void WriteCallerTable(std::FILE* out, const std::vector<CallerInstruction>& instructions,
                      int st_total) {
  std::fprintf(out,
               "| instruction | for | cycles | bus r/w | cycles, ST |\n|---|---|---:|---:|---:|\n");
  // The zero-wait figures add up line by line: the opaque column's 12 + 4 + 16 + 8 + 8 make 48
  // cycles, with 8 reads and 2 writes.
  int cycles = 0;
  BusAccesses bus;
  for (const CallerInstruction& instruction : instructions) {
    // StCyclesOf starts every instruction on a 4-cycle boundary of its own, so the ST column need
    // not add up to the sequence's time, where idle cycles of one instruction can delay the next
    // one's first access. Hence the total comes from the caller as `st_total` and is not summed
    // here.
    std::fprintf(out, "| `%s` | %s | %d | %d/%d | %d |\n", instruction.text, instruction.role,
                 instruction.cycles, instruction.bus.reads, instruction.bus.writes,
                 StCyclesOf(instruction));
    cycles += instruction.cycles;
    bus.reads += instruction.bus.reads;
    bus.writes += instruction.bus.writes;
  }
  // Any negative value leaves the total line out; 0 would still be printed.
  if (st_total >= 0) {
    std::fprintf(out, "| total | | %d | %d/%d | %d |\n", cycles, bus.reads, bus.writes, st_total);
  }
}

// The table and the example below it both come from WorkedExample, which takes the first stub's
// costs only. A height that `costs` has no entry for gives no row and no error.
void WriteFrameBudget(std::FILE* out, const std::vector<EntryCost>& costs) {
  // The frame is 8000000 / 50 = 160000 cycles. The four caller figures follow the placeholders:
  // opaque, opaque on the ST, transparent, transparent on the ST. All are ints, so swapping two
  // would compile and print wrong figures.
  std::fprintf(out,
               "\n## A frame's budget\n\n"
               "At %d MHz and %d frames a second a frame has %d clock cycles. Pixel columns of\n"
               "one height, each drawn through the first stub with the worst pattern and the\n"
               "caller's cycles above (opaque %d, %d on the ST; transparent %d, %d on the ST),\n"
               "at zero wait states and on the ST:\n\n"
               "| file | layout | height | call, worst | column with its caller | columns per frame | "
               "ST: call, worst | ST: column | ST: columns per frame |\n"
               "|---|---|---:|---:|---:|---:|---:|---:|---:|\n",
               kClockHz / 1000000, kFramesPerSecond, kFrameCycles,
               ColumnCallerCycles(ScalerKind::kOpaque), StColumnCallerCycles(ScalerKind::kOpaque),
               ColumnCallerCycles(ScalerKind::kTransparent), StColumnCallerCycles(ScalerKind::kTransparent));
  const std::vector<ColumnBudget> budget = WorkedExample(costs);
  // Columns per frame are whole ones, by integer division: at 500 cycles a column 320 fit into the
  // frame, at 501 only 319.
  for (const ColumnBudget& row : budget) {
    std::fprintf(out, "| %s | %s | %d | %d | %d | %d | %d | %d | %d |\n",
                 DescriptionOf(row.kind).name, DescriptionOf(row.layout).name, row.height, row.call_cycles,
                 row.column_cycles, row.columns_per_frame, row.st_call_cycles,
                 row.st_column_cycles, row.st_columns_per_frame);
  }
  // The example reuses the table's figures for the opaque file, standard layout, 64 rows; without
  // such a row the paragraph is left out.
  for (const ColumnBudget& row : budget) {
    if (row.kind != ScalerKind::kOpaque || row.height != 64 ||
        row.layout != ScalerLayout::kStandard) {
      continue;
    }
    const int sprite = 32 * row.column_cycles;
    const int st_sprite = 32 * row.st_column_cycles;
    // At 1000 cycles a column, 32 columns take 32000 cycles, printed as 20.0%; the factor 100.0
    // keeps the division in floating point. The PAL sentence is fixed text: 160256 is 256 cycles
    // more than kFrameCycles, so "at most one more column" holds while a column costs at least 256
    // cycles.
    std::fprintf(out,
                 "\nFor example, an opaque sprite 32 pixels wide drawn 64 rows tall is 32 such\n"
                 "columns: %d cycles, %.1f%% of the frame (on the ST %d cycles, %.1f%%). Whatever\n"
                 "else the frame does (clearing, wait states, interrupts) comes out of the same\n"
                 "budget. The ST's figures already hold what its video takes from the bus: it has\n"
                 "the slots between the 68000's. A PAL ST's frame is a little longer, 160256\n"
                 "cycles (313 lines of 512): at most one more column of each height.\n",
                 sprite, 100.0 * sprite / kFrameCycles, st_sprite,
                 100.0 * st_sprite / kFrameCycles);
  }
}

// How often the zero-wait extremes' patterns are also the ST's, in cost.
void WriteStExtremesNote(std::FILE* out, const std::vector<EntryCost>& costs) {
  int rows = 0;
  int other = 0;
  // A row counts once, even if both its extremes differ. Costs are compared, not bit patterns:
  // another pattern with the same ST cost is no difference.
  for (const EntryCost& cost : costs) {
    ++rows;
    if (cost.st.at_best_bits != cost.st.best || cost.st.at_worst_bits != cost.st.worst) ++other;
  }
  // An empty `costs` comes here too and gives a note about 0 rows.
  if (other == 0) {
    std::fprintf(out,
                 "  Measured, the zero-wait extremes' patterns cost on the ST what its own\n"
                 "  extremes do, on every one of the %d rows.\n",
                 rows);
  } else {
    std::fprintf(out,
                 "  On %d of the %d rows the zero-wait extremes' patterns cost on the ST other\n"
                 "  than its own extremes (scaler-costs.csv has both).\n",
                 other, rows);
  }
}

}  // namespace

// Writes the sections in reading order straight to `out`. Nothing is returned, so a failed write
// shows only in the stream's error state, which the caller has to check.
void WriteMarkdownReport(std::FILE* out, const std::vector<EntryCost>& costs,
                         const std::vector<FileSize>& sizes) {
  // The picture's "4 times enlarged" is plain text and has to be changed along with kPictureScale.
  std::fprintf(out,
               "# What the scalers cost on the 68000\n\n"
               "Measured by running every jump-table entry of both generated files through both of\n"
               "its stubs on a 68000 CPU model and adding up the clock cycles of the instructions\n"
               "executed (plain MC68000, zero wait states), and by running them on an emulated\n"
               "Atari ST (8 MHz), whose bus starts every access on a 4-clock boundary. A call's\n"
               "cycles run from the stub's first instruction to the routine's `rts`; what the\n"
               "caller adds is counted apart, below. The same figures for tools:\n"
               "[scaler-costs.csv](scaler-costs.csv); as a chart:\n"
               "[scaler-costs.svg](scaler-costs.svg). What the reference engine draws with them on\n"
               "the ST, its test scene as the ST's screen shows it (4 times enlarged):\n"
               "[reference-engine-st.png](reference-engine-st.png), a face drawn at several\n"
               "heights, opaque over nothing above and transparent over a chequered background\n"
               "below, each labelled in grey with its entry height and stub.\n\n"
               "- *all OR* / *all AND*: every source bit 1 / 0 (transparent: every mask bit 1).\n"
               "- *all skipped*: every mask bit 0 (transparent only).\n"
               "- *best* / *worst*: the fewest and most cycles over every bit pattern. Each run\n"
               "  of rows tests its own bit; in the standard layout its path is chosen by that\n"
               "  bit alone, in the fast layout also by the run before it (a block falls through\n"
               "  or branches). The extremes are found over every pattern from each run's cost\n"
               "  and each neighbouring pair's, and confirmed by calling them.\n"
               "- *words*: words written when every row is drawn; *per row*: worst cycles per\n"
               "  written word.\n"
               "- *bus r/w*: the call's bus cycles, word reads (instruction fetches included) and\n"
               "  word writes. Each takes 4 clocks; a wait state or a DMA slot lengthens each one,\n"
               "  so a bus with w wait states adds w × (reads + writes) cycles to a call.\n"
               "- *ST*: the same calls on an Atari ST, 8 MHz, measured on Hatari's cycle-exact\n"
               "  emulation of a plain ST. The ST's 68000 shares the memory with the video in\n"
               "  4-clock slots: every bus access starts on a multiple of 4 clocks, so idle clocks\n"
               "  that leave an access off that boundary cost a wait of 2. That adds up instruction\n"
               "  by instruction (a `bra.s`, the stub's `jmp`, a branch not taken after `btst`),\n"
               "  not by rounding each instruction up. Every ST figure is also worked out from the\n"
               "  path the 68000 model ran, each instruction's bus cycles in the MC68000's order on\n"
               "  that bus, and the report is only written when both give the same on every call.\n"
               "- *ST best* / *ST worst*: the extremes on the ST, found the same way: every path of\n"
               "  a run ends with a bus access, so each run starts on a boundary and its time on\n"
               "  the ST, too, depends on its own bits and its neighbour's alone. They need not fall\n"
               "  on the zero-wait\n"
               "  extremes' patterns: alignment can make two paths of a run cost the same, or\n"
               "  change which is dearer.\n");
  // Has to follow the list directly: the note is indented by two blanks with no blank line before
  // it, so Markdown reads it as the end of the last list item.
  WriteStExtremesNote(out, costs);
  std::fprintf(out,
               "\n## Memory\n\n"
               "| file | routines (bytes) | jump table (bytes) | total (bytes) |\n"
               "|---|---:|---:|---:|\n");
  // Only the fast layout is named in a row; a bare file name stands for the standard layout.
  for (const FileSize& size : sizes) {
    std::fprintf(out, "| %s%s | %d | %d | %d |\n", DescriptionOf(size.kind).name,
                 size.layout == ScalerLayout::kFast ? ", fast layout" : "", size.routine_bytes,
                 size.table_bytes, size.routine_bytes + size.table_bytes);
  }
  std::fprintf(out,
               "\n## The caller's side\n\n"
               "The caller's cycles on the ST come from the bus model, the one that gives every\n"
               "call's cycles on the ST above. The `jsr` to a stub, by its form:\n\n");
  // The forms are alternatives, not a sequence, so their sum would mean nothing; -1 leaves the
  // total out.
  WriteCallerTable(out, JsrForms(), -1);
  std::fprintf(out,
               "\nAround the call, a pixel column of a one-bitplane sprite typically loads its\n"
               "registers like this (16 pixel columns share a strip of words, so the OR and AND\n"
               "words move on by one pixel after each):\n\n");
  // StColumnCallerCycles times the second of two columns in a row, so the total includes any wait
  // that one column's end puts on the next one's start.
  WriteCallerTable(out, ColumnCallSequence(ScalerKind::kOpaque), StColumnCallerCycles(ScalerKind::kOpaque));
  // The text is a format string, so the register's percent sign is doubled; a single one would
  // make fprintf read an int that is not passed.
  std::fprintf(out,
               "\nA transparent column loads its mask into `%%d3` as well, its colour bits taking\n"
               "the place of the source bits:\n\n");
  // The mask load adds 12 cycles and 3 reads to the opaque sequence: 60 cycles and 11 reads at
  // zero wait states.
  WriteCallerTable(out, ColumnCallSequence(ScalerKind::kTransparent), StColumnCallerCycles(ScalerKind::kTransparent));
  WriteFrameBudget(out, costs);

  WriteLayoutComparison(out, costs, sizes);

  // The file and layout of the table being written; null until the first cost, which therefore
  // always opens a table.
  const ScalerFileDescription* file = nullptr;
  ScalerLayout layout = ScalerLayout::kStandard;
  for (const EntryCost& cost : costs) {
    // A new table starts whenever kind or layout changes from one cost to the next, so `costs` has
    // to hold each file and layout in one unbroken run; mixed entries would repeat headings. The
    // null test comes first because the next one reads through `file`.
    if (file == nullptr || cost.kind != file->kind || cost.layout != layout) {
      file = &DescriptionOf(cost.kind);
      layout = cost.layout;
      std::fprintf(out, "\n## The %s scalers%s\n\n|", file->name,
                   layout == ScalerLayout::kFast ? ", fast layout" : "");
      // Built in the same loop as the headings, so that both have the same number of columns:
      // three headings give |---:|---:|---:|, all aligned right.
      std::string rule = "|";
      for (const CostColumn& column : CostColumns()) {
        // A column without a heading is not part of these tables. The loop over the cells below
        // has to skip the same ones, or the cells would slide under the wrong headings.
        if (column.heading == nullptr) continue;
        std::fprintf(out, " %s |", column.heading);
        rule += "---:|";
      }
      std::fprintf(out, "\n%s\n", rule.c_str());
    }
    std::fprintf(out, "|");
    for (const CostColumn& column : CostColumns()) {
      if (column.heading == nullptr) continue;
      const std::string cell = column.cell(cost);
      // An empty cell becomes a dash, so a figure that doesn't apply to the entry is not taken for
      // a forgotten one.
      std::fprintf(out, " %s |", cell.empty() ? "–" : cell.c_str());
    }
    std::fprintf(out, "\n");
  }
}
