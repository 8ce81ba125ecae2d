#include "st_entry_cycles.h"

#include "st_calls.h"

uint32_t StubOffset(uint32_t table, int entry_height, int stub) {
  return table + 8 * static_cast<uint32_t>(entry_height - 2) + 8 * static_cast<uint32_t>(stub);
}

bool MeasureEntryCycles(const AssembledCode& code, const std::string& table_label,
                        const std::vector<StEntryCall>& calls, std::vector<int>* cycles,
                        std::string* error) {
  cycles->clear();
  auto table = code.symbols.find(table_label);
  if (table == code.symbols.end()) {
    *error = "no label " + table_label;
    return false;
  }
  std::vector<StCall> st_calls;
  for (const StEntryCall& call : calls) {
    StCall st_call;
    st_call.entry = StubOffset(table->second, call.entry_height, call.stub);
    st_call.d[0] = call.d0;
    st_call.d[1] = call.d1;
    st_call.d[2] = call.d2;
    st_call.d[3] = call.d3;
    st_calls.push_back(st_call);
  }
  StRunOptions options;
  options.measure_cycles = true;
  std::vector<StCallResult> results;
  StFailure failure;
  if (!RunCallsOnSt(code, st_calls, options, &results, &failure)) {
    *error = failure.message;
    if (failure.call >= 0) {
      const StEntryCall& call = calls[failure.call];
      *error = "entry height " + std::to_string(call.entry_height) + ", stub " +
               std::to_string(call.stub + 1) + ": " + *error;
    }
    return false;
  }
  for (const StCallResult& result : results) cycles->push_back(result.cycles);
  return true;
}
