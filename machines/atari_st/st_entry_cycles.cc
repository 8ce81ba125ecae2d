/*
 * Translates calls given by entry height and stub into machine calls at code offsets, runs them on
 * the emulated ST and hands back their cycle counts or a trace. Measuring and tracing both go
 * through RunEntryCalls, which makes one code piece per file in the given order, so that a call's
 * file number is also its piece number.
 */
#include "st_entry_cycles.h"

namespace {

bool RunEntryCalls(const std::vector<const LoadedScalerFile*>& files,
                   const std::vector<StEntryCall>& calls, const StRunOptions& options,
                   std::vector<StCallResult>* results, std::string* error) {
  std::vector<CodePiece> code;
  for (const LoadedScalerFile* loaded : files) {
    // The piece points at the loaded file's code, so the files have to stay alive until the run is
    // over.
    code.push_back(CodePiece{loaded->path, &loaded->code});
  }
  std::vector<MachineCall> st_calls;
  for (const StEntryCall& call : calls) {
    // One bad file number rejects the whole list before the emulator starts.
    if (call.file < 0 || static_cast<std::size_t>(call.file) >= files.size()) {
      *error = "a call of file " + std::to_string(call.file) + " of " +
               std::to_string(files.size()) + " files";
      return false;
    }
    const LoadedScalerFile& loaded = *files[static_cast<std::size_t>(call.file)];
    MachineCall st_call;
    st_call.piece = call.file;
    st_call.entry = StubCodeOffset(loaded, call.entry_height, call.stub);
    st_call.d[0] = call.d0;
    st_call.d[1] = call.d1;
    st_call.d[2] = call.d2;
    st_call.d[3] = call.d3;
    st_calls.push_back(st_call);
  }
  MachineFailure failure;
  if (!RunCallsOnSt(code, st_calls, options, results, &failure)) {
    *error = failure.message;
    // Calls are translated one for one, so the failed call's index fits both lists. With a
    // negative index there is no call to name, and the message stays as it is.
    if (failure.call >= 0) {
      const StEntryCall& call = calls[static_cast<std::size_t>(failure.call)];
      const std::string file =
          files.size() > 1 ? files[static_cast<std::size_t>(call.file)]->path + ", " : "";
      *error = file + "entry height " + std::to_string(call.entry_height) + ", stub " +
               std::to_string(call.stub) + ": " + *error;
    }
    return false;
  }
  return true;
}

}  // namespace

bool MeasureEntryCycles(const std::vector<const LoadedScalerFile*>& files,
                        const std::vector<StEntryCall>& calls, std::vector<int>* cycles,
                        std::string* error) {
  // Emptied first, so a failure leaves no counts, not even those of runs that finished.
  cycles->clear();
  StRunOptions options;
  options.measure_cycles = true;
  std::vector<StCallResult> results;
  if (!RunEntryCalls(files, calls, options, &results, error)) return false;
  for (const StCallResult& result : results) cycles->push_back(result.cycles);
  return true;
}

bool MeasureEntryCycles(const LoadedScalerFile& loaded, const std::vector<StEntryCall>& calls,
                        std::vector<int>* cycles, std::string* error) {
  return MeasureEntryCycles(std::vector<const LoadedScalerFile*>{&loaded}, calls, cycles, error);
}

bool TraceEntryCall(const LoadedScalerFile& loaded, const StEntryCall& call,
                    std::vector<StStep>* steps, int* cycles, std::string* error) {
  StRunOptions options;
  // Tracing implies measuring, so the result has its cycle count as well.
  options.trace_instructions = true;
  std::vector<StCallResult> results;
  if (!RunEntryCalls({&loaded}, {call}, options, &results, error)) return false;
  *steps = results.at(0).trace;
  *cycles = results.at(0).cycles;
  return true;
}
