// The report for tools: one line per entry height and stub, every figure in its own column; the
// Atari ST's after the zero-wait ones.
#include "scaler_costs.h"

namespace {

// An empty field where a figure does not apply.
void WriteField(std::FILE* out, int value) {
  if (value >= 0) std::fprintf(out, "%d", value);
}

}  // namespace

void WriteCsvReport(std::FILE* out, const std::vector<EntryCost>& costs) {
  std::fprintf(out,
               "file,entry_height,stub,routine_height,code_bytes,words,cycles_all_or,"
               "cycles_all_and,cycles_all_skipped,cycles_best,cycles_worst,reads_all_or,"
               "writes_all_or,reads_all_and,writes_all_and,reads_all_skipped,writes_all_skipped,"
               "reads_worst,writes_worst,st_cycles_all_or,st_cycles_all_and,st_cycles_all_skipped,"
               "st_cycles_best,st_cycles_worst,st_cycles_at_zero_wait_best,"
               "st_cycles_at_zero_wait_worst,layout\n");
  for (const EntryCost& cost : costs) {
    const bool masked = cost.cycles_all_skipped >= 0;
    std::fprintf(out, "%s,%d,%d,%d,%d,%d,%d,%d,", DescriptionOf(cost.kind).name,
                 cost.entry_height, cost.stub, cost.routine_height, cost.code_bytes,
                 cost.words_written, cost.cycles_all_or, cost.cycles_all_and);
    WriteField(out, cost.cycles_all_skipped);
    std::fprintf(out, ",%d,%d,%d,%d,%d,%d,", cost.cycles_best, cost.cycles_worst,
                 cost.bus_all_or.reads, cost.bus_all_or.writes, cost.bus_all_and.reads,
                 cost.bus_all_and.writes);
    WriteField(out, masked ? cost.bus_all_skipped.reads : -1);
    std::fprintf(out, ",");
    WriteField(out, masked ? cost.bus_all_skipped.writes : -1);
    std::fprintf(out, ",%d,%d,%d,%d,", cost.bus_worst.reads, cost.bus_worst.writes,
                 cost.st.all_or, cost.st.all_and);
    WriteField(out, cost.st.all_skipped);
    std::fprintf(out, ",%d,%d,%d,%d,%s\n", cost.st.best, cost.st.worst, cost.st.at_best_bits,
                 cost.st.at_worst_bits, DescriptionOf(cost.layout).name);
  }
}
