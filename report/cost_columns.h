// The columns of the cost report's rows, one table that both forms print from: the CSV (for
// tools) prints every column with a name, in this order, and the Markdown's per-file tables
// (for reading) every column with a heading, in the same order. A figure that does not apply
// (all skipped in the opaque file) is an empty field in the CSV and "–" in the Markdown.
#ifndef KORRIN_REPORT_COST_COLUMNS_H
#define KORRIN_REPORT_COST_COLUMNS_H

#include <string>
#include <vector>

#include "scaler_costs.h"

struct CostColumn {
  const char* name;     // the CSV's column; nullptr: the CSV leaves it out
  const char* heading;  // the Markdown's; nullptr: the Markdown leaves it out
  // The cell's text, the same in both forms; "" where the figure does not apply.
  std::string (*cell)(const EntryCost& cost);
};

const std::vector<CostColumn>& CostColumns();

#endif  // KORRIN_REPORT_COST_COLUMNS_H
