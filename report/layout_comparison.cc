// The fast layout against the standard one: every call in every column, and the sums over all
// calls of each file, which the report gives side by side.
#include <string>

#include "scaler_costs.h"

namespace {

// One figure of a call: the label it is printed under and the function that reads it from an
// EntryCost. The check and the table both loop over kColumns, so a column added there is compared
// and summed alike.
struct Column {
  const char* name;
  int (*cycles)(const EntryCost& cost);
};

const Column kColumns[] = {
    {"all OR", [](const EntryCost& c) { return c.cycles_all_or; }},
    {"all AND", [](const EntryCost& c) { return c.cycles_all_and; }},
    {"all skipped", [](const EntryCost& c) { return c.cycles_all_skipped; }},
    {"best", [](const EntryCost& c) { return c.cycles_best; }},
    {"worst", [](const EntryCost& c) { return c.cycles_worst; }},
    {"ST all OR", [](const EntryCost& c) { return c.st.all_or; }},
    {"ST all AND", [](const EntryCost& c) { return c.st.all_and; }},
    {"ST all skipped", [](const EntryCost& c) { return c.st.all_skipped; }},
    {"ST best", [](const EntryCost& c) { return c.st.best; }},
    {"ST worst", [](const EntryCost& c) { return c.st.worst; }},
};

// Finds the standard call with the same kind, entry height and stub by a linear search. The result
// points into `costs`, so it holds only while that vector is unchanged; nullptr means there is no
// counterpart.
const EntryCost* StandardOf(const std::vector<EntryCost>& costs, const EntryCost& fast) {
  for (const EntryCost& cost : costs) {
    if (cost.layout == ScalerLayout::kStandard && cost.kind == fast.kind &&
        cost.entry_height == fast.entry_height && cost.stub == fast.stub) {
      return &cost;
    }
  }
  return nullptr;
}

}  // namespace

// Compares each fast call with its standard counterpart, column by column, and returns an empty
// string when none is higher. Otherwise the text gives the full count and details of the first
// kShown findings.
std::string FastCallsThatCostMore(const std::vector<EntryCost>& costs) {
  constexpr int kShown = 8;
  int found = 0;
  std::string text;
  for (const EntryCost& fast : costs) {
    if (fast.layout != ScalerLayout::kFast) continue;
    const EntryCost* standard = StandardOf(costs, fast);
    // The parentheses make a std::string first, since `name` is a plain C string and two of those
    // cannot be joined with +.
    const std::string call = DescriptionOf(fast.kind).name + (" " + std::to_string(fast.entry_height) + ", stub " +
                             std::to_string(fast.stub));
    if (standard == nullptr) {
      // A missing counterpart counts as one finding, so a gap in the standard costs cannot pass as
      // a success.
      if (++found <= kShown) text += "\n  " + call + ": no standard call to compare with";
      continue;
    }
    for (const Column& column : kColumns) {
      const int a = column.cycles(fast);
      const int b = column.cycles(*standard);
      if (a <= b) continue;
      // The count goes up even when nothing more is listed: 11 findings give 8 lines, then "...",
      // under a total of 11.
      if (++found <= kShown) {
        text += "\n  " + call + ", " + column.name + ": " + std::to_string(a) + " cycles, the " +
                "standard layout " + std::to_string(b);
      }
    }
  }
  if (found == 0) return "";
  if (found > kShown) text += "\n  ...";
  return std::to_string(found) + " figures of the fast layout are above the standard layout's:" +
         text;
}

// The printed claim that no fast call costs more is not tested here; it rests on
// FastCallsThatCostMore finding nothing in the same costs.
void WriteLayoutComparison(std::FILE* out, const std::vector<EntryCost>& costs,
                           const std::vector<FileSize>& sizes) {
  std::fprintf(out,
               "\n## The fast layout against the standard one\n\n"
               "The same calls of both layouts, summed over every entry height and both stubs of\n"
               "each file (zero wait states, then the ST), and the code's bytes. No call of the\n"
               "fast layout costs more than the same call of the standard one in any column; the\n"
               "report is not written if one does.\n\n"
               "| file | column | standard | fast | change |\n|---|---|---:|---:|---:|\n");
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const char* file = DescriptionOf(kind).name;
    for (const Column& column : kColumns) {
      long standard = 0;
      long fast = 0;
      bool applies = true;
      for (const EntryCost& cost : costs) {
        if (cost.kind != kind) continue;
        const int cycles = column.cycles(cost);
        // A single negative figure marks the column as not applying to this file, and its whole
        // row is dropped along with the sums.
        if (cycles < 0) applies = false;
        (cost.layout == ScalerLayout::kFast ? fast : standard) += cycles;
      }
      // A zero standard sum would also be the divisor below.
      if (!applies || standard == 0 || fast == 0) continue;
      // The change is relative to the standard layout, with its sign: 2000 against 1900 cycles
      // prints -5.0 %.
      std::fprintf(out, "| %s | %s | %ld | %ld | %+.1f %% |\n", file, column.name, standard, fast,
                   100.0 * static_cast<double>(fast - standard) / static_cast<double>(standard));
    }
    long standard_bytes = 0;
    long fast_bytes = 0;
    // Code size counts the routines and the jump table together.
    for (const FileSize& size : sizes) {
      if (size.kind != kind) continue;
      (size.layout == ScalerLayout::kFast ? fast_bytes : standard_bytes) +=
          size.routine_bytes + size.table_bytes;
    }
    if (standard_bytes > 0 && fast_bytes > 0) {
      std::fprintf(out, "| %s | bytes | %ld | %ld | %+.1f %% |\n", file, standard_bytes,
                   fast_bytes,
                   100.0 * static_cast<double>(fast_bytes - standard_bytes) /
                       static_cast<double>(standard_bytes));
    }
  }
}
