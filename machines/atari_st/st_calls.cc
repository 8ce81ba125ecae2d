#include "st_calls.h"

#include <algorithm>
#include <sstream>

#include "driver_source.h"
#include "hatari_run.h"
#include "hatari_trace.h"
#include "hex.h"
#include "machine_failures.h"
#include "memory_image.h"
#include "run_tool.h"
#include "st_driver.h"
#include "st_program.h"

namespace {

// The emulated-time allowance of a run: an ST frame is about 133,000 cycles (the machine
// starts at 60 Hz without a TOS), the longest scaler call with the driver's work around it
// below 5,000; a tenth of a frame per call, on top of a start, leaves a wide margin and still
// ends an endless loop within a second or two.
constexpr int kCallsPerFrame = 10;
constexpr int kStartFrames = 20;

const AssembledDriver& Driver() {
  static const AssembledDriver driver = AssembleDriver(DriverSource(), "st_driver");
  return driver;
}

struct Layout {
  uint32_t code_offset;
  uint32_t code_end;
  uint32_t records_offset;
  uint32_t count;
  uint32_t trace_offset;  // the log of a traced run, after the records
  uint32_t trace_bytes;   // 0 for a run that is not traced
};

constexpr uint32_t kTraceStepBytes = 8;  // the pc and the cycle counter

// The driver, the code, and the records from the end of the start-up's stack on (the code
// ends far below it), so that no record's bytes lie where the start-up's stack changes them.
Layout LayOut(uint32_t code_bytes, uint32_t count, bool traced = false) {
  Layout layout;
  layout.code_offset = AlignToLong(static_cast<uint32_t>(Driver().code.data.size()));
  layout.code_end = layout.code_offset + code_bytes;
  layout.records_offset = AlignToLong(layout.code_end);
  if (kStLoadAddress + layout.records_offset < kStStartupStackTop) {
    layout.records_offset = kStStartupStackTop - kStLoadAddress;
  }
  layout.count = count;
  layout.trace_offset = layout.records_offset + count * record::kSize;
  layout.trace_bytes = traced ? kStTraceSteps * kTraceStepBytes : 0;
  return layout;
}

// One emulator run: its share of the calls and the code, and where they lie.
struct Batch {
  const std::vector<CodePiece>* code;
  const MachineCall* calls;
  CallRun run;
  Layout layout;
  int max_frames;
};

std::vector<uint8_t> BuildImage(const Batch& batch) {
  const Layout& layout = batch.layout;
  std::vector<uint8_t> image = Driver().code.data;
  image.resize(layout.trace_offset + layout.trace_bytes, 0);
  CopyRunCode(*batch.code, batch.run, &image, layout.code_offset);
  const uint32_t state = DriverLabel(Driver(), "state");
  PutLong(&image, state + state_block::kCodeOffset, layout.code_offset);
  PutLong(&image, state + state_block::kRecordsOffset, layout.records_offset);
  PutLong(&image, state + state_block::kRecordCount, layout.count);
  PutLong(&image, state + state_block::kTraceNext, kStLoadAddress + layout.trace_offset);
  for (uint32_t i = 0; i < layout.count; ++i) {
    const MachineCall& call = batch.calls[i];
    const uint32_t at = layout.records_offset + i * record::kSize;
    PutLong(&image, at + record::kEntry, EntryInRun(batch.run, call.piece, call.entry));
    PutWord(&image, at + record::kCcr, call.ccr & 0x1f);
    for (uint32_t r = 0; r < 8; ++r) PutLong(&image, at + record::kRegistersIn + 4 * r, call.d[r]);
    for (uint32_t r = 1; r < 7; ++r) {
      PutLong(&image, at + record::kRegistersIn + 32 + 4 * r, call.a[r]);
    }
    for (std::size_t w = 0; w < call.area.size() && w < kCallAreaWords; ++w) {
      PutWord(&image, at + record::kArea + 2 * static_cast<uint32_t>(w), call.area[w]);
    }
  }
  return image;
}

// The debugger scripts. The start script arms the rest once the program's first instruction
// runs (before that the pc is in the emulator's start-up code): a pc outside the driver and the
// code ends the run (an exception's handler lies outside, as does a wild jump), so does the
// end of the time allowance, and the driver's end saves the records. A measured run also
// stores the cycle counter into the current record at the dispatch and at the return; a traced
// run logs the pc and the cycle counter at every instruction of the code under test, until the
// log is full.
bool WriteScripts(const std::string& dir, const Batch& batch, const StRunOptions& options,
                  std::string* error) {
  const Layout& layout = batch.layout;
  const bool measure_cycles = options.measure_cycles || options.trace_instructions;
  const uint32_t base = kStLoadAddress;
  const uint32_t state = base + DriverLabel(Driver(), "state");
  const std::string save_state =
      "savebin state.bin " + DebuggerHex(state) + " " + DebuggerHex(state_block::kSize) + "\n";
  const std::string current = "(" + DebuggerHex(state + state_block::kCurrent) + ")";
  std::string arm =
      "b pc < " + DebuggerHex(base) + " :trace :quiet :file left.ini\n" +
      "b pc > " + DebuggerHex(base + layout.code_end - 2) +
      " :trace :quiet :file left.ini\n" +
      "b VBL > " + DebuggerHex(static_cast<uint32_t>(batch.max_frames)) +
      " :trace :quiet :once :file out_of_time.ini\n" +
      "b pc = " + DebuggerHex(base + DriverLabel(Driver(), "all_done")) +
      " :trace :quiet :once :file done.ini\n";
  if (measure_cycles) {
    arm += "b pc = " + DebuggerHex(base + DriverLabel(Driver(), "dispatch")) +
           " :trace :quiet :file at_dispatch.ini\n";
    arm += "b pc = " + DebuggerHex(base + DriverLabel(Driver(), "returned")) +
           " :trace :quiet :file at_return.ini\n";
  }
  const uint32_t trace_next = state + state_block::kTraceNext;
  if (layout.trace_bytes > 0) {
    arm += "b pc > " + DebuggerHex(base + layout.code_offset - 2) + " && pc < " +
           DebuggerHex(base + layout.code_end) + " && (" + DebuggerHex(trace_next) + ").l < " +
           DebuggerHex(base + layout.trace_offset + layout.trace_bytes) +
           " :trace :quiet :file step.ini\n";
  }
  const std::vector<std::pair<std::string, std::string>> scripts = {
      {"start.ini", "b pc = " + DebuggerHex(base) + " :trace :quiet :once :file arm.ini\n"},
      {"arm.ini", arm},
      {"left.ini", "w l " + DebuggerHex(state + state_block::kLostPc) + " \"pc\"\n" +
                       save_state + "q " + std::to_string(kHatariExitLeftCode) + "\n"},
      {"out_of_time.ini", save_state + "q " + std::to_string(kHatariExitOutOfTime) + "\n"},
      {"done.ini", save_state + "savebin records.bin " +
                       DebuggerHex(base + layout.records_offset) + " " +
                       DebuggerHex(layout.count * record::kSize) + "\n" +
                       (layout.trace_bytes > 0 ? "savebin trace.bin " +
                                                     DebuggerHex(base + layout.trace_offset) +
                                                     " " + DebuggerHex(layout.trace_bytes) + "\n"
                                               : "")},
      {"step.ini", "w l \"(" + DebuggerHex(trace_next) + ")\" \"pc\"\n" +
                       "w l \"(" + DebuggerHex(trace_next) + ")+4\" \"CycleCounter\"\n" +
                       "w l " + DebuggerHex(trace_next) + " \"(" + DebuggerHex(trace_next) +
                       ")+" + DebuggerHex(kTraceStepBytes) + "\"\n"},
      {"at_dispatch.ini", "w l \"" + current + "+" + DebuggerHex(record::kCyclesAtDispatch) +
                              "\" \"CycleCounter\"\n"},
      {"at_return.ini", "w l \"" + current + "+" + DebuggerHex(record::kCyclesAtReturn) +
                            "\" \"CycleCounter\"\n"}};
  for (const auto& [name, text] : scripts) {
    if (!WriteWholeFile(dir + "/" + name, text, error)) return false;
  }
  return true;
}

bool ReadBinary(const std::string& path, uint32_t size, std::vector<uint8_t>* bytes) {
  std::string text;
  std::string ignored;
  if (!ReadWholeFile(path, &text, &ignored) || text.size() != size) return false;
  bytes->assign(text.begin(), text.end());
  return true;
}

void ReadRecords(const std::vector<uint8_t>& records, uint32_t count, bool measured,
                 std::vector<StCallResult>* results) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = i * record::kSize;
    StCallResult result;
    MachineCallResult& outcome = result.outcome;
    for (uint32_t r = 0; r < 8; ++r) {
      outcome.d[r] = GetLong(records, at + record::kRegistersOut + 4 * r);
      outcome.a[r] = GetLong(records, at + record::kRegistersOut + 32 + 4 * r);
    }
    outcome.a0_on_entry = GetLong(records, at + record::kRegistersIn + 32);
    outcome.a7_on_entry = GetLong(records, at + record::kA7In);
    outcome.sr_on_entry = GetWord(records, at + record::kSrIn);
    outcome.sr = GetWord(records, at + record::kSrOut);
    outcome.area.resize(kCallAreaWords);
    for (uint32_t w = 0; w < kCallAreaWords; ++w) {
      outcome.area[w] = GetWord(records, at + record::kArea + 2 * w);
    }
    if (measured) {
      result.cycles = static_cast<int>(GetLong(records, at + record::kCyclesAtReturn) -
                                       GetLong(records, at + record::kCyclesAtDispatch)) -
                      kDispatchCycles;
    }
    results->push_back(std::move(result));
  }
}

// Hands each logged step to the call during which it started, by the cycle counts the call's
// record holds: from its dispatch to its return, its offset counted in the piece the call
// entered. False when the log filled up.
bool ReadTrace(const std::vector<uint8_t>& trace, uint32_t steps, const Batch& batch,
               const std::vector<uint8_t>& records, StCallResult* first_result) {
  const Layout& layout = batch.layout;
  uint32_t step = 0;
  for (uint32_t i = 0; i < layout.count; ++i) {
    const uint32_t at = i * record::kSize;
    const uint32_t dispatch = GetLong(records, at + record::kCyclesAtDispatch);
    const uint32_t returned = GetLong(records, at + record::kCyclesAtReturn);
    for (; step < steps; ++step) {
      const uint32_t cycle = GetLong(trace, step * kTraceStepBytes + 4);
      if (cycle - dispatch > returned - dispatch) break;
      const uint32_t pc = GetLong(trace, step * kTraceStepBytes);
      const uint32_t piece_start = kStLoadAddress + layout.code_offset +
                                   EntryInRun(batch.run, batch.calls[i].piece, 0);
      first_result[i].trace.push_back(
          StStep{pc - piece_start, static_cast<int>(cycle - dispatch) - kDispatchCycles});
    }
  }
  return steps * kTraceStepBytes < layout.trace_bytes;
}

// An address for messages, with the nearest label of the driver or the code when it is in one.
std::string DescribeRunAddress(uint32_t address, const Batch& batch) {
  std::vector<ImageRegion> regions = {{"the driver", kStLoadAddress, batch.layout.code_offset,
                                       &Driver().code.symbols}};
  for (ImageRegion& region :
       RunCodeRegions(*batch.code, batch.run, kStLoadAddress + batch.layout.code_offset)) {
    regions.push_back(std::move(region));
  }
  return DescribeAddress(address, regions);
}

// Why a run gave no records, from how the emulator ended and the state the scripts saved.
std::string ExplainFailedRun(const Batch& batch, const HatariSession& session,
                             const ChildOutcome& outcome, const std::vector<uint8_t>* state) {
  std::ostringstream text;
  if (!outcome.started || !outcome.failure.empty() || outcome.timed_out ||
      outcome.signal != 0) {
    text << "the emulator did not finish: " << DescribeHatariOutcome(session, outcome);
  } else if (outcome.exit_status == kHatariExitLeftCode && state != nullptr) {
    TracedException exception;
    if (FirstTracedException(outcome.output, &exception)) {
      text << DescribeException(exception.vector) << ", pc "
           << DescribeRunAddress(exception.pc, batch);
      if (exception.vector == 2 || exception.vector == 3) {
        text << ", accessing " << Hex(exception.fault);
      }
    } else {
      text << "the pc reached "
           << DescribeRunAddress(GetLong(*state, state_block::kLostPc), batch)
           << ", outside the driver and the code under test";
    }
  } else if (outcome.exit_status == kHatariExitOutOfTime) {
    text << "not back after " << batch.max_frames
         << " frames of emulated time (an endless loop?)";
  } else if (outcome.exit_status != 0) {
    text << "the emulator failed: " << DescribeHatariOutcome(session, outcome);
  } else if (state == nullptr) {
    text << "the program did not reach its end (was it loaded at " << Hex(kStLoadAddress)
         << "?): " << DescribeHatariOutcome(session, outcome);
  } else if (GetLong(*state, state_block::kBase) != kStLoadAddress) {
    text << "the program ran at " << Hex(GetLong(*state, state_block::kBase)) << ", not at "
         << Hex(kStLoadAddress) << " where the scripts expect it";
  } else if (GetLong(*state, state_block::kDone) != batch.layout.count) {
    text << "the driver ended after " << GetLong(*state, state_block::kDone) << " of "
         << batch.layout.count << " calls";
  } else {
    text << "the records were not saved: " << DescribeHatariOutcome(session, outcome);
  }
  return text.str() + EmulatorComplaints(outcome.output);
}

// One emulator run in the scratch directory `dir`.
bool RunBatchIn(const std::string& dir, const Batch& batch, const StRunOptions& options,
                std::vector<StCallResult>* results, MachineFailure* failure) {
  std::string error;
  HatariSession session;
  session.directory = dir;
  session.program = "CALLS.PRG";
  session.start_script = "start.ini";
  // The emulator's own limit comes after the script's, so that the script's (which says which
  // call was running) is the one that ends a run that takes too long.
  session.max_frames = batch.max_frames + 10;
  session.timeout_seconds = options.timeout_seconds;
  const std::vector<uint8_t> program = GemdosProgram(BuildImage(batch));
  if (!WriteWholeFile(dir + "/" + session.program, std::string(program.begin(), program.end()),
                      &error) ||
      !WriteScripts(dir, batch, options, &error)) {
    failure->message = error;
    return false;
  }

  const ChildOutcome outcome = RunHatari(session);
  std::vector<uint8_t> state;
  std::vector<uint8_t> records;
  const bool have_state = ReadBinary(dir + "/state.bin", state_block::kSize, &state);
  const bool ok = have_state && outcome.exit_status == 0 && !outcome.timed_out &&
                  GetLong(state, state_block::kBase) == kStLoadAddress &&
                  GetLong(state, state_block::kDone) == batch.layout.count &&
                  ReadBinary(dir + "/records.bin", batch.layout.count * record::kSize, &records);
  std::vector<uint8_t> trace;
  const bool traced = batch.layout.trace_bytes > 0;
  if (ok && traced && !ReadBinary(dir + "/trace.bin", batch.layout.trace_bytes, &trace)) {
    failure->message = "the trace was not saved: " + DescribeHatariOutcome(session, outcome);
    return false;
  }
  if (ok) {
    const std::size_t first_result = results->size();
    ReadRecords(records, batch.layout.count,
                options.measure_cycles || options.trace_instructions, results);
    const uint32_t trace_start = kStLoadAddress + batch.layout.trace_offset;
    if (traced && !ReadTrace(trace, (GetLong(state, state_block::kTraceNext) - trace_start) /
                                        kTraceStepBytes,
                             batch, records, results->data() + first_result)) {
      failure->message = "the calls ran more than the trace's " + std::to_string(kStTraceSteps) +
                         " instructions";
      return false;
    }
  } else {
    const uint32_t done = have_state ? GetLong(state, state_block::kDone) : batch.layout.count;
    std::string prefix;
    if (done < batch.layout.count) {
      failure->call = static_cast<int>(batch.run.first + done);
      prefix = "call " + std::to_string(failure->call) + ": ";
    }
    failure->message =
        prefix + ExplainFailedRun(batch, session, outcome, have_state ? &state : nullptr);
  }
  return ok;
}

}  // namespace

int StCallsPerRun(uint32_t code_bytes) {
  if (!Driver().ok) return 0;
  const Layout layout = LayOut(code_bytes, 0);
  const uint32_t room = kStImageLimit - kStLoadAddress;
  if (kStLoadAddress + layout.code_end > kStStartupStackTop - kStStartupStackBytes) return 0;
  return static_cast<int>((room - layout.records_offset) / record::kSize);
}

bool RunCallsOnSt(const std::vector<CodePiece>& code, const std::vector<MachineCall>& calls,
                  const StRunOptions& options, std::vector<StCallResult>* results,
                  MachineFailure* failure) {
  *failure = MachineFailure{};
  results->clear();
  if (!Driver().ok) {
    failure->message = "the driver does not assemble: " + Driver().error;
    return false;
  }
  // A traced run keeps its log after the records, in the room of as many records.
  const int log_records =
      options.trace_instructions
          ? static_cast<int>((kStTraceSteps * kTraceStepBytes + record::kSize - 1) / record::kSize)
          : 0;
  const CallsFitting calls_fitting = [log_records](uint32_t code_bytes) {
    return static_cast<uint32_t>(std::max(StCallsPerRun(code_bytes) - log_records, 0));
  };
  std::vector<int> pieces;
  for (const MachineCall& call : calls) pieces.push_back(call.piece);
  std::vector<CallRun> runs;
  if (!PlanCallRuns(code, pieces, calls_fitting, "the machine's memory", &runs,
                    &failure->message)) {
    return false;
  }
  for (const CallRun& run : runs) {
    const auto count = static_cast<uint32_t>(run.count);
    const Batch batch{&code, calls.data() + run.first, run,
                      LayOut(run.code_bytes, count, options.trace_instructions),
                      kStartFrames + static_cast<int>(count) / kCallsPerFrame};
    const bool ran = InScratchDirectory(
        [&](const std::string& dir) { return RunBatchIn(dir, batch, options, results, failure); },
        &failure->message);
    if (!ran) return false;
  }
  return true;
}
