// The columns of the Amiga page, one table both its forms print from. The CSV (for tools) has a
// line per cell, one pattern of one row in one screen mode, and prints every column with a name
// in this order. The Markdown (for reading) has a line per row: it prints the row's columns with
// a heading once, then under each screen mode and pattern the cell's columns with a heading.
#ifndef KORRIN_REPORT_AMIGA_COST_COLUMNS_H
#define KORRIN_REPORT_AMIGA_COST_COLUMNS_H

#include <string>
#include <vector>

#include "amiga_costs.h"

// A cell and the row, pattern and screen mode it belongs to.
struct AmigaCellOfRow {
  const AmigaEntryCost& row;
  std::size_t pattern;  // of AmigaPatterns()
  std::size_t mode;     // of AmigaScreenModes()
};

struct AmigaCostColumn {
  const char* name;     // the CSV's column; nullptr: the CSV leaves it out
  const char* heading;  // the Markdown's; nullptr: the Markdown leaves it out
  bool of_cell;         // a figure of the cell; otherwise the same for every cell of the row
  std::string (*text)(const AmigaCellOfRow& cell);
};

const std::vector<AmigaCostColumn>& AmigaCostColumns();

#endif  // KORRIN_REPORT_AMIGA_COST_COLUMNS_H
