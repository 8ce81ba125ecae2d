/*
 * Turns table entry calls into calls at code offsets of the loaded scaler file, runs them as one
 * batch with cycle measuring on, and gives back each result's cycle count.
 */
#include "st_entry_cycles.h"

#include "st_calls.h"

bool MeasureEntryCycles(const LoadedScalerFile& loaded, const std::vector<StEntryCall>& calls,
                        std::vector<int>* cycles, std::string* error) {
  // Cleared first and filled only after a successful run, so a failure leaves it empty.
  cycles->clear();
  std::vector<StCall> st_calls;
  for (const StEntryCall& call : calls) {
    StCall st_call;
    st_call.entry = StubCodeOffset(loaded, call.entry_height, call.stub);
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
  if (!RunCallsOnSt(loaded.code, st_calls, options, &results, &failure)) {
    *error = failure.message;
    // `st_calls` holds one call per entry of `calls`, so the index fits both; a negative one
    // leaves the message without an entry.
    if (failure.call >= 0) {
      const StEntryCall& call = calls[failure.call];
      *error = "entry height " + std::to_string(call.entry_height) + ", stub " +
               std::to_string(call.stub) + ": " + *error;
    }
    return false;
  }
  for (const StCallResult& result : results) cycles->push_back(result.cycles);
  return true;
}
