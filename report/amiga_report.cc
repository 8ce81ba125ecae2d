// The Amiga page's two forms: scaler-costs-amiga.md for reading, scaler-costs-amiga.csv for
// tools, both printed from AmigaCostColumns().
#include <string>

#include "amiga_cost_columns.h"
#include "amiga_costs.h"
#include "csv_table.h"
#include "frame_budget.h"

namespace {

// The factor 2 turns colour clocks into 68000 cycles, the unit the measured columns are counted
// in, so WriteBudgetTable can divide this figure by a column's cost directly.
constexpr int kAmigaFrameCycles = kAmigaFrameLines * kAmigaLineClocks * 2;
// Only the page's text uses this number. The budget tables divide the whole frame, window or not,
// so a change here alters sentences and no table figure.
constexpr int kWindowLines = 256;

// A pattern that does not apply has an empty list of modes, so cells[pattern][mode] may be read
// only after this returns true, or in a loop bounded by that list's own size.
bool Applies(const AmigaEntryCost& row, std::size_t pattern) {
  return !row.cells[pattern].empty();
}

// Fixed prose around a few values taken from the model: the clock rate, the line's colour clocks
// and the instruction that ends the opaque column's sequence follow a change there, the sentences
// around them do not. The first string ends with the header of the table of starts, so the loop's
// rows have to be printed straight after it.
void WriteIntroduction(std::FILE* out) {
  std::fprintf(
      out,
      "# What the scalers cost on an Amiga 500\n\n"
      "Cycles of a call on a PAL Amiga 500 (a 68000 at %d Hz, the code and the pass in chip\n"
      "memory, which the CPU shares with the custom chips' DMA) as an engine's call pays them: the\n"
      "stub and the routine, from the end of the caller's `jsr` to the routine's `rts`, with the\n"
      "caller's instructions before it on the bus. The display takes bus slots from the CPU only\n"
      "inside its window (a 320-pixel screen, 640 in high resolution, %d lines) and only while it\n"
      "fetches a line: these figures are for a call that runs inside the window. The display off\n"
      "still has the memory refresh's 4 slots a line. Fast memory, the blitter, the copper and\n"
      "interrupts are left out: code in fast memory runs without waits, and a blit, a copper list\n"
      "or an interrupt only takes more. Both layouts are here, the standard one and the fast one\n"
      "(the same calls, in fewer cycles at zero wait states and on the ST: scaler-costs.md).\n\n"
      "Where a call's bus accesses fall decides what they wait for, and where the first one falls\n"
      "is where its caller leaves it. So every figure is the pixel column of the ST page's frame\n"
      "budget (its caller's side: the same instructions, a transparent column's mask load\n"
      "included) run on the Amiga's bus from every colour clock of a line the column can start\n"
      "at, each equally likely: wherever the column before it can have ended, which is where its\n"
      "last instruction, `%s`, can leave the bus:\n\n"
      "| screen mode | colour clocks a column can start at (of %d) |\n|---|---:|\n",
      kAmigaCpuHz, kWindowLines, ColumnCallSequence(ScalerKind::kOpaque).back().text,
      kAmigaLineClocks);
  // The opaque count stands for both kinds of column, and a transparent line is added only where
  // its count differs. The comparison is between the numbers of starts, not between the positions
  // themselves.
  for (const AmigaDisplay& display : AmigaScreenModes()) {
    const std::size_t opaque = ColumnStarts(display, ScalerKind::kOpaque).size();
    const std::size_t transparent = ColumnStarts(display, ScalerKind::kTransparent).size();
    std::fprintf(out, "| %s | %zu |\n", display.name, opaque);
    if (transparent != opaque) {
      std::fprintf(out, "| %s, transparent column | %zu |\n", display.name, transparent);
    }
  }
  // The quoted figure is a fixed sample of the notation, not a cell of this run. The closing
  // paragraph is fixed too and tests nothing here: it relies on rows for which MeasureOnAmiga has
  // succeeded.
  std::fprintf(
      out,
      "\nEach cell gives the call's mean over those starts, then its fewest and its most cycles:\n"
      "\"2093.4 (1970–2210)\", one figure where every start costs the same. The mean is what a\n"
      "frame of many columns pays; the most, what one call can take. scaler-costs-amiga.csv has\n"
      "the same for the whole column, the caller's instructions included, and the zero-wait worst\n"
      "pattern besides.\n\n"
      "The figures come from the Amiga's bus model (`machines/amiga/amiga_bus.h`) applied to the\n"
      "path the 68000 model ran and to the caller's instructions. Every cell was also timed on\n"
      "FS-UAE's cycle-exact A500, the call with the column's caller before it, from two start\n"
      "positions of the caller's instructions or more, and took there what the model gives, to the\n"
      "colour clock (scaler-costs-amiga.csv lists those start positions, `confirmed_at`).\n");
}

// The call's cycles of one pattern and mode summed over every row of a file and layout: the
// totals add up, and every row has the same starts.
AmigaCycles SumOfRows(const std::vector<AmigaEntryCost>& rows, ScalerKind kind,
                      ScalerLayout layout, std::size_t pattern, std::size_t mode) {
  // The totals are added but starts is overwritten, so MeanText gives the sum of the rows' means.
  // Two rows with totals 6000 and 9000 over 3 starts give 15000 / 3 = 5000, which is 2000 + 3000.
  // The fewest and most stay at -1 and mean nothing in the result. When no row matches, starts
  // stays 0, which the caller tests for.
  AmigaCycles sum;
  for (const AmigaEntryCost& row : rows) {
    if (row.kind != kind || row.layout != layout || !Applies(row, pattern)) continue;
    const AmigaCycles& call = row.cells[pattern][mode].call;
    sum.total += call.total;
    sum.starts = call.starts;
  }
  return sum;
}

// Finds the row of the same file, entry height and stub in the given layout, or nullptr when there
// is none. The pointer goes into `rows`, so it lasts only as long as that vector is left
// unchanged.
const AmigaEntryCost* Counterpart(const std::vector<AmigaEntryCost>& rows,
                                  const AmigaEntryCost& row, ScalerLayout layout) {
  for (const AmigaEntryCost& other : rows) {
    if (other.kind == row.kind && other.layout == layout &&
        other.entry_height == row.entry_height && other.stub == row.stub) {
      return &other;
    }
  }
  return nullptr;
}

// Compares the layouts twice: first by sums over whole files, for the patterns with a heading,
// then cell by cell over every pattern, which is why the closing sentence says that the zero-wait
// worst is included.
void WriteLayoutComparison(std::FILE* out, const std::vector<AmigaEntryCost>& rows) {
  std::fprintf(out,
               "\n## The fast layout against the standard one\n\n"
               "Each file's mean cycles of a call, summed over every entry height and both "
               "stubs:\n\n"
               "| file | screen mode | pattern | standard | fast | change |\n"
               "|---|---|---|---:|---:|---:|\n");
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  for (const ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    for (std::size_t m = 0; m < modes.size(); ++m) {
      for (std::size_t p = 0; p < AmigaPatterns().size(); ++p) {
        if (AmigaPatterns()[p].heading == nullptr) continue;
        const AmigaCycles standard = SumOfRows(rows, kind, ScalerLayout::kStandard, p, m);
        const AmigaCycles fast = SumOfRows(rows, kind, ScalerLayout::kFast, p, m);
        // No starts means that no row of this file and layout has the pattern, as with all skipped
        // in the opaque file. Going on would divide by zero in the mean and in the change.
        if (standard.starts == 0 || fast.starts == 0) continue;
        // The change is taken from the totals, not the means. That gives the same percentage
        // because both layouts of a kind have the same starts in a mode. Totals of 5000 and 4800
        // print as -4.0 %, so a minus sign means that the fast layout is cheaper.
        std::fprintf(out, "| %s | %s | %s | %s | %s | %+.1f %% |\n", DescriptionOf(kind).name,
                     modes[m].name, AmigaPatterns()[p].name, MeanText(standard).c_str(),
                     MeanText(fast).c_str(),
                     100.0 * static_cast<double>(fast.total - standard.total) /
                         static_cast<double>(standard.total));
      }
    }
  }
  // Cell by cell: where the fast layout's call takes more than the standard one's.
  int cells = 0;
  // Counts only cells where the fast layout is strictly dearer; a tie adds to neither figure.
  // Comparing totals orders the means correctly as long as both cells have the same number of
  // starts.
  int dearer_mean = 0;
  int dearer_most = 0;
  for (const AmigaEntryCost& fast : rows) {
    if (fast.layout != ScalerLayout::kFast) continue;
    const AmigaEntryCost* standard = Counterpart(rows, fast, ScalerLayout::kStandard);
    // A fast row without a standard partner is left out of the number of cells as well, so the
    // counts printed below refer only to pairs that were compared.
    if (standard == nullptr) continue;
    for (std::size_t p = 0; p < fast.cells.size(); ++p) {
      // The fast row's sizes bound the loops and also index the standard row, so both must hold
      // the same patterns and modes. A pattern that does not apply has no modes and adds no cells.
      for (std::size_t m = 0; m < fast.cells[p].size(); ++m) {
        const AmigaCycles& a = fast.cells[p][m].call;
        const AmigaCycles& b = standard->cells[p][m].call;
        ++cells;
        if (a.total > b.total) ++dearer_mean;
        if (a.most > b.most) ++dearer_most;
      }
    }
  }
  std::fprintf(out,
               "\nOf the %d cells of the fast layout (every pattern of every row in every screen "
               "mode,\nthe zero-wait worst included), %d have a higher mean than the same cell of "
               "the standard\nlayout and %d a higher most.\n",
               cells, dearer_mean, dearer_most);
}

// The column of a row whose pattern is dearest: by its mean, or by its most.
const AmigaCycles& DearestColumn(const AmigaEntryCost& row, std::size_t mode, bool by_most) {
  // Patterns without a heading compete here too. Total stands in for the mean, since a row's
  // patterns share their starts within a mode. The two measures can choose differently: columns of
  // 2100 and 2100 cycles win by mean over 1900 and 2200 (4200 against 4100), but lose by most
  // (2100 against 2200). On a tie the earlier pattern stays.
  const AmigaCycles* dearest = nullptr;
  for (std::size_t p = 0; p < row.cells.size(); ++p) {
    if (!Applies(row, p)) continue;
    const AmigaCycles& column = row.cells[p][mode].column;
    if (dearest == nullptr || (by_most ? column.most > dearest->most : column.total > dearest->total)) {
      dearest = &column;
    }
  }
  // At least one pattern of the row has to apply, otherwise there is no column to refer to. The
  // reference points into `row`.
  return *dearest;
}

// WorkedExample decides which kinds, layouts and heights appear and in what order; the Amiga rows
// are only looked up for them. A budget with no matching row prints no line.
void WriteBudgetTable(std::FILE* out, const std::vector<AmigaEntryCost>& rows,
                      const std::vector<EntryCost>& costs, bool by_most) {
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  // The heading, the rule and the body each print four leading columns and then two per screen
  // mode. A column added to one has to be added to all three, or the Markdown table breaks.
  std::fprintf(out, "| file | layout | height | ST: columns |");
  for (const AmigaDisplay& display : modes) std::fprintf(out, " %s: column | columns |", display.name);
  std::fprintf(out, "\n|---|---|---:|---:|");
  for (std::size_t m = 0; m < modes.size(); ++m) std::fprintf(out, "---:|---:|");
  std::fprintf(out, "\n");
  for (const ColumnBudget& budget : WorkedExample(costs)) {
    for (const AmigaEntryCost& row : rows) {
      if (row.kind != budget.kind || row.layout != budget.layout ||
          row.entry_height != budget.height || row.stub != 1) {
        continue;
      }
      std::fprintf(out, "| %s | %s | %d | %d |", DescriptionOf(budget.kind).name,
                   DescriptionOf(budget.layout).name, budget.height, budget.st_columns_per_frame);
      for (std::size_t m = 0; m < modes.size(); ++m) {
        const AmigaCycles& column = DearestColumn(row, m, by_most);
        // Both branches round down, since a part of a column does not count. The mean's branch
        // multiplies by the starts before it divides, which keeps the mean's fraction: a frame of
        // 1000 with a total of 7 over 2 starts gives 2000 / 7 = 285, where a mean cut to 3 first
        // would give 333.
        if (by_most) {
          std::fprintf(out, " %d | %d |", column.most, kAmigaFrameCycles / column.most);
        } else {
          // frame / (total / starts), in whole columns
          std::fprintf(out, " %s | %ld |", MeanText(column).c_str(),
                       static_cast<long>(kAmigaFrameCycles) * column.starts / column.total);
        }
      }
      std::fprintf(out, "\n");
    }
  }
}

void WriteFrameBudget(std::FILE* out, const std::vector<AmigaEntryCost>& rows,
                      const std::vector<EntryCost>& costs) {
  std::fprintf(out,
               "\n## A frame's budget\n\n"
               "A PAL frame is %d lines of %d colour clocks: %d clock cycles at %d Hz (%.2f "
               "frames a\nsecond), beside the ST's %d at %d MHz and %d Hz. Pixel columns of one "
               "height, each drawn\nthrough the first stub: the column's whole sequence, its "
               "caller's instructions and the call,\nwith the dearest of the patterns measured "
               "(all OR, all AND, all skipped, the zero-wait\nworst), as if every line of the "
               "frame fetched the display (its %d window lines do; the other\n%d give the CPU "
               "what the display off gives).\n\n"
               "From the mean: the columns a frame holds when columns follow columns, each "
               "starting where\nthe one before it ended.\n\n",
               kAmigaFrameLines, kAmigaLineClocks, kAmigaFrameCycles, kAmigaCpuHz,
               kAmigaCpuHz / static_cast<double>(kAmigaFrameCycles), kFrameCycles, kClockHz / 1000000,
               kFramesPerSecond, kWindowLines, kAmigaFrameLines - kWindowLines);
  WriteBudgetTable(out, rows, costs, false);
  std::fprintf(out,
               "\nFrom the most: the columns a frame holds when every one of them starts at its "
               "dearest\nposition, the least a frame can hold.\n\n");
  // The flag changes the choice of pattern as well as the divisor, so the same line of the two
  // tables can rest on different patterns.
  WriteBudgetTable(out, rows, costs, true);
}

// Starts a new table whenever the kind or layout differs from that of the table's first row. The
// rows therefore have to come grouped by kind and layout; a group that is split up would get its
// heading twice.
void WriteRowTables(std::FILE* out, const std::vector<AmigaEntryCost>& rows) {
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  const AmigaEntryCost* first = nullptr;
  for (const AmigaEntryCost& row : rows) {
    if (first == nullptr || row.kind != first->kind || row.layout != first->layout) {
      first = &row;
      std::fprintf(out, "\n## The %s scalers%s\n\n|", DescriptionOf(row.kind).name,
                   row.layout == ScalerLayout::kFast ? ", fast layout" : "");
      // The rule line is built up while the heading cells are printed, one piece per cell, so the
      // two have the same number of columns. It is written once the heading line is complete.
      std::string rule = "|";
      for (const AmigaCostColumn& column : AmigaCostColumns()) {
        if (column.heading == nullptr || column.of_cell) continue;
        std::fprintf(out, " %s |", column.heading);
        rule += "---:|";
      }
      for (const AmigaDisplay& display : modes) {
        // The mode's name goes before the first heading of its group only, then the pointer is
        // cleared: "mode: heading", then plain "heading". The text is the pattern's heading; the
        // column's own heading only decides whether it is shown.
        const char* mode = display.name;
        for (std::size_t p = 0; p < AmigaPatterns().size(); ++p) {
          if (AmigaPatterns()[p].heading == nullptr || !Applies(row, p)) continue;
          for (const AmigaCostColumn& column : AmigaCostColumns()) {
            if (column.heading == nullptr || !column.of_cell) continue;
            std::fprintf(out, " %s%s%s |", mode == nullptr ? "" : mode,
                         mode == nullptr ? "" : ": ", AmigaPatterns()[p].heading);
            mode = nullptr;
            rule += "---:|";
          }
        }
      }
      std::fprintf(out, "\n%s\n", rule.c_str());
    }
    std::fprintf(out, "|");
    for (const AmigaCostColumn& column : AmigaCostColumns()) {
      if (column.heading == nullptr || column.of_cell) continue;
      // These columns describe the row as a whole, so pattern 0 and mode 0 are only there to fill
      // the cell.
      std::fprintf(out, " %s |", column.text(AmigaCellOfRow{row, 0, 0}).c_str());
    }
    // The nesting and the skip tests have to match those of the heading above, modes outside and
    // patterns inside, or figures would land under the wrong heading.
    for (std::size_t m = 0; m < modes.size(); ++m) {
      for (std::size_t p = 0; p < AmigaPatterns().size(); ++p) {
        if (AmigaPatterns()[p].heading == nullptr || !Applies(row, p)) continue;
        for (const AmigaCostColumn& column : AmigaCostColumns()) {
          if (column.heading == nullptr || !column.of_cell) continue;
          std::fprintf(out, " %s |", column.text(AmigaCellOfRow{row, p, m}).c_str());
        }
      }
    }
    std::fprintf(out, "\n");
  }
}

}  // namespace

// The sections share no state, and each goes through the rows anew. `costs` is needed only for the
// budget, which takes its heights and the ST's figures from it.
void WriteAmigaMarkdownReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows,
                              const std::vector<EntryCost>& costs) {
  WriteIntroduction(out);
  WriteLayoutComparison(out, rows);
  WriteFrameBudget(out, rows, costs);
  WriteRowTables(out, rows);
}

// Flattens the rows to one CSV line per pattern and mode, since WriteCsvTable takes a flat list.
// Patterns without a heading are kept, and those that do not apply have no modes and so give no
// line. The order is pattern, then mode, the reverse of the Markdown tables' nesting.
void WriteAmigaCsvReport(std::FILE* out, const std::vector<AmigaEntryCost>& rows) {
  std::vector<AmigaCellOfRow> cells;
  for (const AmigaEntryCost& row : rows) {
    for (std::size_t p = 0; p < row.cells.size(); ++p) {
      for (std::size_t m = 0; m < row.cells[p].size(); ++m) cells.push_back({row, p, m});
    }
  }
  // WriteCsvTable prints fields unquoted, so a column's text must not contain a comma or a line
  // break.
  WriteCsvTable(out, AmigaCostColumns(), cells,
                [](const AmigaCostColumn& column, const AmigaCellOfRow& cell) {
                  return column.text(cell);
                });
}
