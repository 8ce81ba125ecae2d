// The report's two forms: a Markdown table for reading and an SVG chart for seeing the shape.
#include <algorithm>

#include "scaler_costs.h"

namespace {

// Negative means not applicable and prints as a dash, which still fills the cell, so the figures
// after it stay under their headings.
void WriteCell(std::FILE* out, int value) {
  if (value < 0) {
    std::fprintf(out, " – |");
  } else {
    std::fprintf(out, " %d |", value);
  }
}

}  // namespace

// Writes the legend and the memory table, then one table per run of rows with the same file name.
void WriteMarkdownReport(std::FILE* out, const std::vector<EntryCost>& costs,
                         const std::vector<FileSize>& sizes) {
  std::fprintf(out,
               "# What the scalers cost on the 68000\n\n"
               "Measured by running every jump-table entry of both generated files through both of\n"
               "its stubs on a 68000 CPU model and adding up the clock cycles of the instructions\n"
               "executed (plain MC68000, zero wait states). A call's cycles run from the stub's\n"
               "first instruction to the routine's `rts`; the caller's `jsr` (18 cycles for\n"
               "(d16,PC), 20 for an absolute address) comes on top.\n\n"
               "- *all OR* / *all AND*: every source bit 1 / 0 (transparent: every mask bit 1).\n"
               "- *all skipped*: every mask bit 0 (transparent only).\n"
               "- *best* / *worst*: the fewest and most cycles over every bit pattern. Each run\n"
               "  of rows tests its own bit, so its path is chosen on its own; the extremes take\n"
               "  each run's cheapest or dearest path.\n"
               "- *words*: words written when every row is drawn; *per row*: worst cycles per\n"
               "  written word.\n\n"
               "## Memory\n\n"
               "| file | routines (bytes) | jump table (bytes) | total (bytes) |\n"
               "|---|---:|---:|---:|\n");
  for (const FileSize& size : sizes) {
    std::fprintf(out, "| %s | %d | %d | %d |\n", size.file.c_str(), size.routine_bytes,
                 size.table_bytes, size.routine_bytes + size.table_bytes);
  }
  // The name of the table now open. Rows of one file have to stand together in `costs`: if two
  // files alternated, each change would start another heading for a file already begun.
  std::string file;
  for (const EntryCost& cost : costs) {
    if (cost.file != file) {
      file = cost.file;
      std::fprintf(out,
                   "\n## The %s scalers\n\n"
                   "| entry height | stub | routine | code bytes | words | all OR | all AND | "
                   "all skipped | best | worst | per row |\n"
                   "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
                   file.c_str());
    }
    std::fprintf(out, "| %d | %d | %d |", cost.entry_height, cost.stub, cost.routine_height);
    WriteCell(out, cost.code_bytes);
    WriteCell(out, cost.words_written);
    WriteCell(out, cost.cycles_all_or);
    WriteCell(out, cost.cycles_all_and);
    WriteCell(out, cost.cycles_all_skipped);
    WriteCell(out, cost.cycles_best);
    WriteCell(out, cost.cycles_worst);
    // The worst cycles shared out over the words written, ending the row. 300 cycles for 24 words
    // print as 12.5; a routine that writes none gets 0.0, not a division by zero.
    std::fprintf(out, " %.1f |\n",
                 cost.words_written > 0 ? static_cast<double>(cost.cycles_worst) / cost.words_written
                                        : 0.0);
  }
}

namespace {

// Chart geometry, in SVG user units.
constexpr int kWidth = 900;
// Less the margins below, the plot itself is 900 - 70 - 230 = 600 units wide and 520 - 40 - 60 =
// 420 high.
constexpr int kHeight = 520;
constexpr int kLeft = 70;
constexpr int kRight = 230;  // room for the legend
constexpr int kTop = 40;
constexpr int kBottom = 60;
// Unlike its neighbours this is in rows, not user units: the entry height at the right end of the
// axis. A taller entry would be drawn past the plot, into the legend.
constexpr int kMaxHeight = 170;

// One curve of the chart. `file` and `stub` select the rows and `file` must equal EntryCost's name
// exactly; `worst` picks which of the two extremes is drawn. `dash` is an SVG dash pattern, empty
// for a solid line.
struct Series {
  const char* file;
  int stub;
  bool worst;
  const char* colour;
  const char* dash;
  const char* label;
};

// Each file and stub has one colour, solid for its worst and dashed for its best. The order here
// is the legend's from top to bottom, and also the painting order, so later curves cover earlier
// ones where they meet.
const Series kSeries[] = {
    {"opaque", 1, true, "#1f5fa8", "", "opaque, stub 1, worst"},
    {"opaque", 1, false, "#1f5fa8", "2,3", "opaque, stub 1, best"},
    {"opaque", 2, true, "#6fa8dc", "", "opaque, stub 2, worst"},
    {"opaque", 2, false, "#6fa8dc", "2,3", "opaque, stub 2, best"},
    {"transparent", 1, true, "#c0501f", "", "transparent, stub 1, worst"},
    {"transparent", 1, false, "#c0501f", "2,3", "transparent, stub 1, best"},
    {"transparent", 2, true, "#e69f5c", "", "transparent, stub 2, worst"},
    {"transparent", 2, false, "#e69f5c", "2,3", "transparent, stub 2, best"},
};

// Height 0 falls on the left margin, 70, and height 170 on 70 + 600 = 670, the plot's right edge.
// The cast comes before the division so that heights between keep their fractions.
double X(int height) {
  return kLeft + static_cast<double>(height) * (kWidth - kLeft - kRight) / kMaxHeight;
}

// SVG's y grows downwards, so the cycles are subtracted from the bottom edge: 0 gives 460 and
// max_cycles gives 40, the top margin. max_cycles must not be 0.
double Y(int cycles, int max_cycles) {
  return kHeight - kBottom - static_cast<double>(cycles) * (kHeight - kTop - kBottom) / max_cycles;
}

}  // namespace

// Finds one vertical scale for all the curves, then draws the grid, the axes, and each curve with
// its legend entry. What is written later lies on top.
void WriteSvgChart(std::FILE* out, const std::vector<EntryCost>& costs) {
  // Starting from 1 keeps the scale above zero: with no costs at all, the rounding below still
  // gives an axis of 200.
  int max_cycles = 1;
  for (const EntryCost& cost : costs) max_cycles = std::max(max_cycles, cost.cycles_worst);
  // 1130 gives 1329 / 200 = 6 and so 1200, while 1200 itself stays. The topmost grid line then
  // falls exactly on the plot's upper edge.
  max_cycles = (max_cycles + 199) / 200 * 200;  // round the axis up to a tick
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"%d\" y=\"22\" font-size=\"15\">68000 cycles of one scaler call "
               "(stub + routine) by entry height</text>\n",
               kWidth, kHeight, kWidth, kHeight, kLeft);
  // Axes, grid and ticks.
  for (int cycles = 0; cycles <= max_cycles; cycles += 200) {
    double y = Y(cycles, max_cycles);
    // A text's y is its baseline, so 4 units more bring the number level with its line; it ends 6
    // units left of the axis.
    std::fprintf(out,
                 "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#e0e0e0\"/>\n"
                 "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%d</text>\n",
                 kLeft, y, kWidth - kRight, y, kLeft - 6, y + 4, cycles);
  }
  for (int height = 0; height <= kMaxHeight; height += 10) {
    double x = X(height);
    std::fprintf(out,
                 "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#e0e0e0\"/>\n"
                 "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n",
                 x, kTop, x, kHeight - kBottom, x, kHeight - kBottom + 16, height);
  }
  // Comes after the grid so that the black axes cover the grey lines at 0. The upright label is
  // moved to its place first and turned there, about its own middle.
  std::fprintf(out,
               "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n"
               "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n"
               "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">entry height (rows)</text>\n"
               "<text transform=\"translate(18 %d) rotate(-90)\" text-anchor=\"middle\">"
               "clock cycles</text>\n",
               kLeft, kHeight - kBottom, kWidth - kRight, kHeight - kBottom, kLeft, kTop, kLeft,
               kHeight - kBottom, (kLeft + kWidth - kRight) / 2, kHeight - 20,
               (kTop + kHeight - kBottom) / 2);
  // One polyline per series, and its legend line.
  int legend_y = kTop + 10;
  for (const Series& series : kSeries) {
    // The dash attribute is put together from three pieces, its opening, the pattern and the
    // closing quote; the outer two are empty for a solid line, which leaves the attribute out.
    std::fprintf(out, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"%s\"%s%s%s points=\"",
                 series.colour, series.worst ? "2" : "1.5", *series.dash ? " stroke-dasharray=\"" : "",
                 series.dash, *series.dash ? "\"" : "");
    // The points are joined in the order of `costs`, so the rows of one file and stub must come by
    // rising entry height, or the line would double back. A series with no rows gives an empty
    // polyline but keeps its legend line.
    for (const EntryCost& cost : costs) {
      if (cost.file != series.file || cost.stub != series.stub) continue;
      int cycles = series.worst ? cost.cycles_worst : cost.cycles_best;
      std::fprintf(out, "%.1f,%.1f ", X(cost.entry_height), Y(cycles, max_cycles));
    }
    std::fprintf(out, "\"/>\n");
    // The legend stands in the right margin: 900 - 230 + 15 = 685, with the line sample ending at
    // 710 and the label starting at 717.
    int legend_x = kWidth - kRight + 15;
    std::fprintf(out,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-width=\"%s\"%s%s%s/>\n"
                 "<text x=\"%d\" y=\"%d\">%s</text>\n",
                 legend_x, legend_y, legend_x + 25, legend_y, series.colour,
                 series.worst ? "2" : "1.5", *series.dash ? " stroke-dasharray=\"" : "", series.dash,
                 *series.dash ? "\"" : "", legend_x + 32, legend_y + 4, series.label);
    // From 50 in steps of 20, the eight entries reach down to 190.
    legend_y += 20;
  }
  std::fprintf(out, "</svg>\n");
}
