// The report for tools: one line per entry height and stub, every figure in its own column, the
// columns of CostColumns() that have a name.
#include "cost_columns.h"
#include "scaler_costs.h"

void WriteCsvReport(std::FILE* out, const std::vector<EntryCost>& costs) {
  const char* separator = "";
  for (const CostColumn& column : CostColumns()) {
    if (column.name == nullptr) continue;
    std::fprintf(out, "%s%s", separator, column.name);
    separator = ",";
  }
  std::fprintf(out, "\n");
  for (const EntryCost& cost : costs) {
    separator = "";
    for (const CostColumn& column : CostColumns()) {
      if (column.name == nullptr) continue;
      std::fprintf(out, "%s%s", separator, column.cell(cost).c_str());
      separator = ",";
    }
    std::fprintf(out, "\n");
  }
}
