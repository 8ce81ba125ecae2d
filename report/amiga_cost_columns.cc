/*
 * Holds the table that turns one measured cell, with its row, pattern and screen mode, into the
 * text of each column. The order of the entries is the order of printing, and a null name or
 * heading keeps an entry out of one of the two forms. The printers need only walk the table and
 * call text.
 */
#include "amiga_cost_columns.h"

namespace {

// The cell must exist: MeasureOnAmiga leaves a row's list empty for a masked-only pattern when the
// file has no mask, so such a pair must be skipped before any cell column is asked for.
const AmigaCell& CellOf(const AmigaCellOfRow& at) { return at.row.cells[at.pattern][at.mode]; }

const AmigaDisplay& ModeOf(const AmigaCellOfRow& at) { return AmigaScreenModes()[at.mode]; }

// "2093.4 (1970–2210)"; one figure where every start costs the same.
std::string CellText(const AmigaCycles& cycles) {
  // A single figure prints whole, as "120", where MeanText would give "120.0".
  if (cycles.fewest == cycles.most) return std::to_string(cycles.fewest);
  return MeanText(cycles) + " (" + std::to_string(cycles.fewest) + "–" +
         std::to_string(cycles.most) + ")";
}

// Gives an empty string for a cell that has no confirmed clocks.
std::string ClocksText(const std::vector<int>& clocks) {
  std::string text;
  for (const int clock : clocks) text += (text.empty() ? "" : " ") + std::to_string(clock);
  return text;
}

}  // namespace

const std::vector<AmigaCostColumn>& AmigaCostColumns() {
  // An entry with of_cell false may read only c.row, as its text stands for the whole row. The
  // lambdas must capture nothing, or they would not convert to the plain function pointer in text.
  static const std::vector<AmigaCostColumn> columns = {
      {"file", nullptr, false,
       [](const AmigaCellOfRow& c) { return std::string(DescriptionOf(c.row.kind).name); }},
      {"layout", nullptr, false,
       [](const AmigaCellOfRow& c) { return std::string(DescriptionOf(c.row.layout).name); }},
      {"entry_height", "entry", false,
       [](const AmigaCellOfRow& c) { return std::to_string(c.row.entry_height); }},
      {"stub", "stub", false, [](const AmigaCellOfRow& c) { return std::to_string(c.row.stub); }},
      {"pattern", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::string(AmigaPatterns()[c.pattern].name); }},
      {"planes", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::to_string(ModeOf(c).planes); }},
      {"resolution", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::string(ModeOf(c).hires ? "high" : "low"); }},
      {nullptr, "mean (fewest–most)", true,
       [](const AmigaCellOfRow& c) { return CellText(CellOf(c).call); }},
      {"fewest_cycles", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::to_string(CellOf(c).call.fewest); }},
      {"most_cycles", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::to_string(CellOf(c).call.most); }},
      {"mean_cycles", nullptr, true,
       [](const AmigaCellOfRow& c) { return MeanText(CellOf(c).call); }},
      {"column_fewest_cycles", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::to_string(CellOf(c).column.fewest); }},
      {"column_most_cycles", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::to_string(CellOf(c).column.most); }},
      {"column_mean_cycles", nullptr, true,
       [](const AmigaCellOfRow& c) { return MeanText(CellOf(c).column); }},
      {"start_positions", nullptr, true,
       [](const AmigaCellOfRow& c) { return std::to_string(CellOf(c).call.starts); }},
      {"confirmed_at", nullptr, true,
       [](const AmigaCellOfRow& c) { return ClocksText(CellOf(c).confirmed_at); }},
  };
  return columns;
}
