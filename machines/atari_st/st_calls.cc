#include "st_calls.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "hatari_run.h"
#include "hex.h"
#include "run_tool.h"
#include "st_failures.h"
#include "st_program.h"

namespace {

// Exit statuses of the debugger scripts' own endings, apart from the driver's 0.
constexpr int kExitLeftCode = 86;    // the pc left the driver and the code under test
constexpr int kExitOutOfTime = 87;   // the calls took longer than their emulated-time allowance

// The emulated-time allowance of a run: an ST frame is about 133,000 cycles (the machine
// starts at 60 Hz without a TOS), the longest scaler call with the driver's work around it
// below 5,000; a tenth of a frame per call, on top of a start, leaves a wide margin and still
// ends an endless loop within a second or two.
constexpr int kCallsPerFrame = 10;
constexpr int kStartFrames = 20;

uint32_t AlignUp(uint32_t value) { return (value + 3u) & ~3u; }

struct Driver {
  bool ok = false;
  std::string error;
  AssembledCode code;
};

const Driver& AssembledDriver() {
  static const Driver driver = [] {
    Driver assembled;
    assembled.ok = AssembleText(ConfiguredToolPaths(), DriverSource(), &assembled.code,
                                &assembled.error, "st_driver");
    return assembled;
  }();
  return driver;
}

uint32_t Label(const Driver& driver, const char* name) { return driver.code.symbols.at(name); }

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
Layout LayOut(const Driver& driver, uint32_t code_bytes, uint32_t count, bool traced = false) {
  Layout layout;
  layout.code_offset = AlignUp(static_cast<uint32_t>(driver.code.data.size()));
  layout.code_end = layout.code_offset + code_bytes;
  layout.records_offset = AlignUp(layout.code_end);
  if (kStLoadAddress + layout.records_offset < kStStartupStackTop) {
    layout.records_offset = kStStartupStackTop - kStLoadAddress;
  }
  layout.count = count;
  layout.trace_offset = layout.records_offset + count * record::kSize;
  layout.trace_bytes = traced ? kStTraceSteps * kTraceStepBytes : 0;
  return layout;
}

std::vector<uint8_t> BuildImage(const Driver& driver, const AssembledCode& code,
                                const Layout& layout, const StCall* calls) {
  std::vector<uint8_t> image = driver.code.data;
  image.resize(layout.trace_offset + layout.trace_bytes, 0);
  std::copy(code.data.begin(), code.data.end(), image.begin() + layout.code_offset);
  const uint32_t state = Label(driver, "state");
  PutLong(&image, state + state_block::kCodeOffset, layout.code_offset);
  PutLong(&image, state + state_block::kRecordsOffset, layout.records_offset);
  PutLong(&image, state + state_block::kRecordCount, layout.count);
  PutLong(&image, state + state_block::kTraceNext, kStLoadAddress + layout.trace_offset);
  for (uint32_t i = 0; i < layout.count; ++i) {
    const StCall& call = calls[i];
    const uint32_t at = layout.records_offset + i * record::kSize;
    PutLong(&image, at + record::kEntry, call.entry);
    PutWord(&image, at + record::kCcr, call.ccr & 0x1f);
    for (uint32_t r = 0; r < 8; ++r) PutLong(&image, at + record::kRegistersIn + 4 * r, call.d[r]);
    for (uint32_t r = 1; r < 7; ++r) {
      PutLong(&image, at + record::kRegistersIn + 32 + 4 * r, call.a[r]);
    }
    for (std::size_t w = 0; w < call.area.size() && w < kStAreaWords; ++w) {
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
bool WriteScripts(const std::string& dir, const Driver& driver, const Layout& layout,
                  const StRunOptions& options, int max_frames, std::string* error) {
  const bool measure_cycles = options.measure_cycles || options.trace_instructions;
  const uint32_t base = kStLoadAddress;
  const uint32_t state = base + Label(driver, "state");
  const std::string save_state =
      "savebin state.bin " + DebuggerHex(state) + " " + DebuggerHex(state_block::kSize) + "\n";
  const std::string current = "(" + DebuggerHex(state + state_block::kCurrent) + ")";
  std::string arm =
      "b pc < " + DebuggerHex(base) + " :trace :quiet :file left.ini\n" +
      "b pc > " + DebuggerHex(base + layout.code_end - 2) +
      " :trace :quiet :file left.ini\n" +
      "b VBL > " + DebuggerHex(static_cast<uint32_t>(max_frames)) +
      " :trace :quiet :once :file out_of_time.ini\n" +
      "b pc = " + DebuggerHex(base + Label(driver, "all_done")) +
      " :trace :quiet :once :file done.ini\n";
  if (measure_cycles) {
    arm += "b pc = " + DebuggerHex(base + Label(driver, "dispatch")) +
           " :trace :quiet :file at_dispatch.ini\n";
    arm += "b pc = " + DebuggerHex(base + Label(driver, "returned")) +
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
                       save_state + "q " + std::to_string(kExitLeftCode) + "\n"},
      {"out_of_time.ini", save_state + "q " + std::to_string(kExitOutOfTime) + "\n"},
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
    for (uint32_t r = 0; r < 8; ++r) {
      result.d[r] = GetLong(records, at + record::kRegistersOut + 4 * r);
      result.a[r] = GetLong(records, at + record::kRegistersOut + 32 + 4 * r);
    }
    result.a0_on_entry = GetLong(records, at + record::kRegistersIn + 32);
    result.a7_on_entry = GetLong(records, at + record::kA7In);
    result.sr_on_entry = GetWord(records, at + record::kSrIn);
    result.sr = GetWord(records, at + record::kSrOut);
    result.area.resize(kStAreaWords);
    for (uint32_t w = 0; w < kStAreaWords; ++w) {
      result.area[w] = GetWord(records, at + record::kArea + 2 * w);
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
// record holds: from its dispatch to its return. False when the log filled up.
bool ReadTrace(const std::vector<uint8_t>& trace, uint32_t steps, const Layout& layout,
               const std::vector<uint8_t>& records, StCallResult* first_result) {
  uint32_t step = 0;
  for (uint32_t i = 0; i < layout.count; ++i) {
    const uint32_t at = i * record::kSize;
    const uint32_t dispatch = GetLong(records, at + record::kCyclesAtDispatch);
    const uint32_t returned = GetLong(records, at + record::kCyclesAtReturn);
    for (; step < steps; ++step) {
      const uint32_t cycle = GetLong(trace, step * kTraceStepBytes + 4);
      if (cycle - dispatch > returned - dispatch) break;
      const uint32_t pc = GetLong(trace, step * kTraceStepBytes);
      first_result[i].trace.push_back(
          StStep{pc - kStLoadAddress - layout.code_offset,
                 static_cast<int>(cycle - dispatch) - kDispatchCycles});
    }
  }
  return steps * kTraceStepBytes < layout.trace_bytes;
}

// An address for messages, with the nearest label of the driver or the code when it is in one.
std::string DescribeAddress(uint32_t address, const Driver& driver, const AssembledCode& code,
                            const Layout& layout) {
  const uint32_t base = kStLoadAddress;
  std::string label;
  std::string where;
  if (address >= base + layout.code_offset && address < base + layout.code_end) {
    label = NearestLabel(code.symbols, address - base - layout.code_offset);
    where = "the code under test";
  } else if (address >= base && address < base + layout.code_offset) {
    label = NearestLabel(driver.code.symbols, address - base);
    where = "the driver";
  }
  if (where.empty()) return Hex(address);
  return Hex(address) + " (" + (label.empty() ? "" : label + " in ") + where + ")";
}

struct Batch {
  const AssembledCode* code;
  const StCall* calls;
  int first;  // index of calls[0] in the whole list
  Layout layout;
  int max_frames;
};

// Why a run gave no records, from how the emulator ended and the state the scripts saved.
std::string ExplainFailedRun(const Driver& driver, const Batch& batch,
                             const HatariSession& session, const HatariOutcome& outcome,
                             const std::vector<uint8_t>* state) {
  std::ostringstream text;
  if (!outcome.started || !outcome.failure.empty() || outcome.timed_out ||
      outcome.signal != 0) {
    text << "the emulator did not finish: " << DescribeOutcome(session, outcome);
  } else if (outcome.exit_status == kExitLeftCode && state != nullptr) {
    TracedException exception;
    if (FirstTracedException(outcome.output, &exception)) {
      text << DescribeException(exception.vector) << ", pc "
           << DescribeAddress(exception.pc, driver, *batch.code, batch.layout);
      if (exception.vector == 2 || exception.vector == 3) {
        text << ", accessing " << Hex(exception.fault);
      }
    } else {
      text << "the pc reached "
           << DescribeAddress(GetLong(*state, state_block::kLostPc), driver, *batch.code,
                              batch.layout)
           << ", outside the driver and the code under test";
    }
  } else if (outcome.exit_status == kExitOutOfTime) {
    text << "not back after " << batch.max_frames
         << " frames of emulated time (an endless loop?)";
  } else if (outcome.exit_status != 0) {
    text << "the emulator failed: " << DescribeOutcome(session, outcome);
  } else if (state == nullptr) {
    text << "the program did not reach its end (was it loaded at " << Hex(kStLoadAddress)
         << "?): " << DescribeOutcome(session, outcome);
  } else if (GetLong(*state, state_block::kBase) != kStLoadAddress) {
    text << "the program ran at " << Hex(GetLong(*state, state_block::kBase)) << ", not at "
         << Hex(kStLoadAddress) << " where the scripts expect it";
  } else if (GetLong(*state, state_block::kDone) != batch.layout.count) {
    text << "the driver ended after " << GetLong(*state, state_block::kDone) << " of "
         << batch.layout.count << " calls";
  } else {
    text << "the records were not saved: " << DescribeOutcome(session, outcome);
  }
  return text.str() + EmulatorComplaints(outcome.output);
}

bool RunBatch(const Driver& driver, const Batch& batch, const StRunOptions& options,
              std::vector<StCallResult>* results, StFailure* failure) {
  std::string error;
  const std::string dir = MakeScratchDirectory(&error);
  if (dir.empty()) {
    failure->message = error;
    return false;
  }
  HatariSession session;
  session.directory = dir;
  session.program = "CALLS.PRG";
  session.start_script = "start.ini";
  // The emulator's own limit comes after the script's, so that the script's (which says which
  // call was running) is the one that ends a run that takes too long.
  session.max_frames = batch.max_frames + 10;
  session.timeout_seconds = options.timeout_seconds;
  const std::vector<uint8_t> program =
      GemdosProgram(BuildImage(driver, *batch.code, batch.layout, batch.calls));
  if (!WriteWholeFile(dir + "/" + session.program, std::string(program.begin(), program.end()),
                      &error) ||
      !WriteScripts(dir, driver, batch.layout, options, batch.max_frames, &error)) {
    failure->message = error;
    RemoveScratchDirectory(dir);
    return false;
  }

  const HatariOutcome outcome = RunHatari(session);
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
    failure->message = "the trace was not saved: " + DescribeOutcome(session, outcome);
    RemoveScratchDirectory(dir);
    return false;
  }
  if (ok) {
    const std::size_t first_result = results->size();
    ReadRecords(records, batch.layout.count,
                options.measure_cycles || options.trace_instructions, results);
    const uint32_t trace_start = kStLoadAddress + batch.layout.trace_offset;
    if (traced && !ReadTrace(trace, (GetLong(state, state_block::kTraceNext) - trace_start) /
                                        kTraceStepBytes,
                             batch.layout, records, results->data() + first_result)) {
      failure->message = "the calls ran more than the trace's " + std::to_string(kStTraceSteps) +
                         " instructions";
      RemoveScratchDirectory(dir);
      return false;
    }
  } else {
    const uint32_t done = have_state ? GetLong(state, state_block::kDone) : batch.layout.count;
    std::string prefix;
    if (done < batch.layout.count) {
      failure->call = batch.first + static_cast<int>(done);
      prefix = "call " + std::to_string(failure->call) + ": ";
    }
    failure->message = prefix + ExplainFailedRun(driver, batch, session, outcome,
                                                 have_state ? &state : nullptr);
  }
  RemoveScratchDirectory(dir);
  return ok;
}

}  // namespace

int CallsPerRun(uint32_t code_bytes) {
  const Driver& driver = AssembledDriver();
  if (!driver.ok) return 0;
  const Layout layout = LayOut(driver, code_bytes, 0);
  const uint32_t room = kStImageLimit - kStLoadAddress;
  if (kStLoadAddress + layout.code_end > kStStartupStackTop - kStStartupStackBytes) return 0;
  return static_cast<int>((room - layout.records_offset) / record::kSize);
}

bool RunCallsOnSt(const AssembledCode& code, const std::vector<StCall>& calls,
                  const StRunOptions& options, std::vector<StCallResult>* results,
                  StFailure* failure) {
  *failure = StFailure{};
  results->clear();
  const Driver& driver = AssembledDriver();
  if (!driver.ok) {
    failure->message = "the driver does not assemble: " + driver.error;
    return false;
  }
  int per_run = CallsPerRun(static_cast<uint32_t>(code.data.size()));
  if (options.trace_instructions) {
    const uint32_t log_bytes = kStTraceSteps * kTraceStepBytes;
    per_run -= static_cast<int>((log_bytes + record::kSize - 1) / record::kSize);
  }
  if (per_run <= 0) {
    failure->message = "the code (" + std::to_string(code.data.size()) +
                       " bytes) leaves no room for calls in the machine's memory";
    return false;
  }
  const auto calls_per_run = static_cast<std::size_t>(per_run);
  for (std::size_t first = 0; first < calls.size(); first += calls_per_run) {
    const uint32_t count =
        static_cast<uint32_t>(std::min<std::size_t>(calls_per_run, calls.size() - first));
    Batch batch{&code, calls.data() + first, static_cast<int>(first),
                LayOut(driver, static_cast<uint32_t>(code.data.size()), count,
                       options.trace_instructions),
                kStartFrames + static_cast<int>(count) / kCallsPerFrame};
    if (!RunBatch(driver, batch, options, results, failure)) return false;
  }
  return true;
}
