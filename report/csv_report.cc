// The report for tools: one line per entry height and stub, every figure in its own column, the
// columns of CostColumns() that have a name.
#include "cost_columns.h"
#include "csv_table.h"
#include "scaler_costs.h"

void WriteCsvReport(std::FILE* out, const std::vector<EntryCost>& costs) {
  WriteCsvTable(out, CostColumns(), costs,
                [](const CostColumn& column, const EntryCost& cost) { return column.cell(cost); });
}
