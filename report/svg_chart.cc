// The report for seeing the shape: the cycles of a call against the entry height, one panel per
// file, the worst and the best pattern through the first stub at zero wait states and the worst
// on the Atari ST, with marks where the view clips (VIEW_ROWS) and at each file's largest usable
// height.
#include <algorithm>
#include <string>

#include "scale_walk.h"
#include "scaler_costs.h"

namespace {

// Chart geometry, in SVG user units.
constexpr int kWidth = 960;
constexpr int kHeight = 480;
constexpr int kTop = 88;  // below the legend's two rows
constexpr int kBottom = 50;
constexpr int kLeft = 70;
constexpr int kPanelWidth = 390;
constexpr int kPanelGap = 90;

// A file's panel: its title, its axis (to the table's last entry height) and its marks come from
// the file's description.
struct Panel {
  const ScalerFileDescription& file;
  int left;
};

const Panel kPanels[] = {
    {kOpaqueFile, kLeft},
    {kTransparentFile, kLeft + kPanelWidth + kPanelGap},
};

struct Series {
  ScalerLayout layout;
  const char* label;
  const char* colour;
  const char* dash;  // "" for a solid line
  int (*cycles)(const EntryCost& cost);
};

int Worst(const EntryCost& cost) { return cost.cycles_worst; }
int Best(const EntryCost& cost) { return cost.cycles_best; }
int StWorst(const EntryCost& cost) { return cost.st.worst; }

// The ST's worst in a colour of its own: it runs just above the zero-wait worst.
const Series kSeries[] = {
    {ScalerLayout::kStandard, "worst pattern, zero wait states", "#1f5fa8", "", Worst},
    {ScalerLayout::kStandard, "best pattern, zero wait states", "#1f5fa8", "5,4", Best},
    {ScalerLayout::kStandard, "worst pattern, Atari ST", "#d0702a", "", StWorst},
    {ScalerLayout::kFast, "fast layout: worst, zero wait states", "#2a9a4a", "", Worst},
    {ScalerLayout::kFast, "fast layout: worst, Atari ST", "#8a3ab0", "", StWorst},
};

double X(const Panel& panel, int height) {
  return panel.left + static_cast<double>(height) * kPanelWidth / panel.file.last_entry_height;
}

double Y(int cycles, int max_cycles) {
  return kHeight - kBottom - static_cast<double>(cycles) * (kHeight - kTop - kBottom) / max_cycles;
}

// A vertical mark at a height, its label written up along its left side from the axis, below the
// curves (which are high by 96), so that no label reaches across another mark.
void WriteMark(std::FILE* out, const Panel& panel, int height, const char* label, int max_cycles) {
  const double x = X(panel, height);
  const double y = Y(0, max_cycles) - 6;
  std::fprintf(out,
               "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#b04040\" "
               "stroke-dasharray=\"2,3\"/>\n"
               "<text x=\"%.1f\" y=\"%.1f\" transform=\"rotate(-90 %.1f %.1f)\" fill=\"#b04040\" "
               "font-size=\"11\">%s</text>\n",
               x, kTop, x, kHeight - kBottom, x - 4, y, x - 4, y, label);
}

void WritePanel(std::FILE* out, const Panel& panel, const std::vector<EntryCost>& costs,
                int max_cycles) {
  const int right = panel.left + kPanelWidth;
  std::fprintf(out, "<text x=\"%d\" y=\"%d\" font-size=\"13\" font-weight=\"bold\">%s</text>\n",
               panel.left, kTop - 10,
               (std::string(panel.file.name) + " (" + panel.file.table_label + ")").c_str());
  for (int cycles = 0; cycles <= max_cycles; cycles += 200) {
    const double y = Y(cycles, max_cycles);
    std::fprintf(out,
                 "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>\n"
                 "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%d</text>\n",
                 panel.left, y, right, y, panel.left - 6, y + 4, cycles);
  }
  for (int height = 0; height <= panel.file.last_entry_height; height += 20) {
    const double x = X(panel, height);
    std::fprintf(out,
                 "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#e4e4e4\"/>\n"
                 "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n",
                 x, kTop, x, kHeight - kBottom, x, kHeight - kBottom + 16, height);
  }
  std::fprintf(out,
               "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n"
               "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n"
               "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">entry height (rows)</text>\n",
               panel.left, kHeight - kBottom, right, kHeight - kBottom, panel.left, kTop,
               panel.left, kHeight - kBottom, panel.left + kPanelWidth / 2, kHeight - 12);
  WriteMark(out, panel, VIEW_ROWS, (std::to_string(VIEW_ROWS) + ": clipped above").c_str(),
            max_cycles);
  WriteMark(out, panel, panel.file.height_macro_value,
            (std::string(panel.file.height_macro) + " " +
             std::to_string(panel.file.height_macro_value)).c_str(),
            max_cycles);
  for (const Series& series : kSeries) {
    std::fprintf(out, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"1.8\"%s%s%s points=\"",
                 series.colour, *series.dash ? " stroke-dasharray=\"" : "", series.dash,
                 *series.dash ? "\"" : "");
    for (const EntryCost& cost : costs) {
      if (cost.kind != panel.file.kind || cost.layout != series.layout || cost.stub != 1) {
        continue;
      }
      std::fprintf(out, "%.1f,%.1f ", X(panel, cost.entry_height),
                   Y(series.cycles(cost), max_cycles));
    }
    std::fprintf(out, "\"/>\n");
  }
}

}  // namespace

void WriteSvgChart(std::FILE* out, const std::vector<EntryCost>& costs) {
  int max_cycles = 1;
  for (const EntryCost& cost : costs) {
    for (const Series& series : kSeries) max_cycles = std::max(max_cycles, series.cycles(cost));
  }
  max_cycles = (max_cycles + 199) / 200 * 200;  // round the axis up to a tick
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"%d\" y=\"22\" font-size=\"15\">68000 clock cycles of one call through "
               "the first stub (stub and routine): zero wait states and the Atari ST</text>\n",
               kWidth, kHeight, kWidth, kHeight, kLeft);
  // The legend, one entry per series, a row per layout.
  int legend_x = kLeft;
  int legend_y = 40;
  ScalerLayout legend_layout = kSeries[0].layout;
  for (const Series& series : kSeries) {
    if (series.layout != legend_layout) {
      legend_layout = series.layout;
      legend_x = kLeft;
      legend_y += 18;
    }
    std::fprintf(out,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" "
                 "stroke-width=\"1.8\"%s%s%s/>\n<text x=\"%d\" y=\"%d\">%s</text>\n",
                 legend_x, legend_y, legend_x + 28, legend_y, series.colour,
                 *series.dash ? " stroke-dasharray=\"" : "", series.dash,
                 *series.dash ? "\"" : "", legend_x + 34, legend_y + 4, series.label);
    legend_x += 250;
  }
  std::fprintf(out,
               "<text transform=\"translate(18 %d) rotate(-90)\" text-anchor=\"middle\">clock "
               "cycles</text>\n",
               (kTop + kHeight - kBottom) / 2);
  for (const Panel& panel : kPanels) WritePanel(out, panel, costs, max_cycles);
  std::fprintf(out, "</svg>\n");
}
