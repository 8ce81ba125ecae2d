/*
 * Turns an EntryCost into the text of its report cells through one table of small functions, each
 * of which formats one figure or a pair of them. The helpers above the table settle how a missing
 * figure, a read/write pair and a ratio are written, so both forms of the report show the same
 * text. Nothing is measured here, and a cell's text depends only on the cost passed in.
 */
#include "cost_columns.h"

#include <cstdio>

namespace {

// A count, or "" where it does not apply (-1).
std::string Figure(int value) { return value < 0 ? "" : std::to_string(value); }

// Joins the two counts as "reads/writes", so 120 and 40 give "120/40". Unlike Figure, it does not
// blank a negative count.
std::string BusText(BusAccesses bus) {
  return std::to_string(bus.reads) + "/" + std::to_string(bus.writes);
}

// The opaque file has no skipped rows: its bus accesses when all are skipped do not apply.
bool HasSkippedRows(const EntryCost& cost) { return cost.cycles_all_skipped >= 0; }

// The worst cycles per written word, to a tenth.
std::string CyclesPerRow(const EntryCost& cost) {
  // The cast makes the division keep its fraction: 1000 cycles over 96 words give "10.4". A cost
  // with no written words gives "0.0" instead of dividing by zero.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f",
                cost.words_written > 0
                    ? static_cast<double>(cost.cycles_worst) / cost.words_written
                    : 0.0);
  return text;
}

}  // namespace

// The table is built on the first call and then shared, so the returned reference stays valid. The
// lambdas capture nothing, which lets them convert to the plain function pointers of CostColumn.
// The order here is the order of the output, so inserting an entry with a name shifts the CSV
// fields after it.
const std::vector<CostColumn>& CostColumns() {
  static const std::vector<CostColumn> columns = {
      {"file", nullptr, [](const EntryCost& c) { return std::string(DescriptionOf(c.kind).name); }},
      {"entry_height", "entry height", [](const EntryCost& c) { return Figure(c.entry_height); }},
      {"stub", "stub", [](const EntryCost& c) { return Figure(c.stub); }},
      {"routine_height", "routine", [](const EntryCost& c) { return Figure(c.routine_height); }},
      {"code_bytes", "code bytes", [](const EntryCost& c) { return Figure(c.code_bytes); }},
      {"words", "words", [](const EntryCost& c) { return Figure(c.words_written); }},
      {"cycles_all_or", "all OR", [](const EntryCost& c) { return Figure(c.cycles_all_or); }},
      {"cycles_all_and", "all AND", [](const EntryCost& c) { return Figure(c.cycles_all_and); }},
      {"cycles_all_skipped", "all skipped",
       [](const EntryCost& c) { return Figure(c.cycles_all_skipped); }},
      {"cycles_best", "best", [](const EntryCost& c) { return Figure(c.cycles_best); }},
      {"cycles_worst", "worst", [](const EntryCost& c) { return Figure(c.cycles_worst); }},
      {nullptr, "per row", CyclesPerRow},
      {"reads_all_or", nullptr, [](const EntryCost& c) { return Figure(c.bus_all_or.reads); }},
      {"writes_all_or", nullptr, [](const EntryCost& c) { return Figure(c.bus_all_or.writes); }},
      {nullptr, "bus r/w, all OR", [](const EntryCost& c) { return BusText(c.bus_all_or); }},
      {"reads_all_and", nullptr, [](const EntryCost& c) { return Figure(c.bus_all_and.reads); }},
      {"writes_all_and", nullptr,
       [](const EntryCost& c) { return Figure(c.bus_all_and.writes); }},
      {"reads_all_skipped", nullptr,
       [](const EntryCost& c) {
         // Whether the field is blank is decided by the all-skipped cycle count, not by the bus
         // count itself, so the cycles and both bus fields are empty together.
         return HasSkippedRows(c) ? Figure(c.bus_all_skipped.reads) : std::string();
       }},
      {"writes_all_skipped", nullptr,
       [](const EntryCost& c) {
         return HasSkippedRows(c) ? Figure(c.bus_all_skipped.writes) : std::string();
       }},
      {"reads_worst", nullptr, [](const EntryCost& c) { return Figure(c.bus_worst.reads); }},
      {"writes_worst", nullptr, [](const EntryCost& c) { return Figure(c.bus_worst.writes); }},
      {nullptr, "bus r/w, worst", [](const EntryCost& c) { return BusText(c.bus_worst); }},
      {"st_cycles_all_or", "ST all OR", [](const EntryCost& c) { return Figure(c.st.all_or); }},
      {"st_cycles_all_and", "ST all AND", [](const EntryCost& c) { return Figure(c.st.all_and); }},
      {"st_cycles_all_skipped", "ST all skipped",
       [](const EntryCost& c) { return Figure(c.st.all_skipped); }},
      {"st_cycles_best", "ST best", [](const EntryCost& c) { return Figure(c.st.best); }},
      {"st_cycles_worst", "ST worst", [](const EntryCost& c) { return Figure(c.st.worst); }},
      {"st_cycles_at_zero_wait_best", nullptr,
       [](const EntryCost& c) { return Figure(c.st.at_best_bits); }},
      {"st_cycles_at_zero_wait_worst", nullptr,
       [](const EntryCost& c) { return Figure(c.st.at_worst_bits); }},
      {"layout", nullptr, [](const EntryCost& c) { return std::string(DescriptionOf(c.layout).name); }},
  };
  return columns;
}
