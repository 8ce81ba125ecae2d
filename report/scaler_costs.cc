/*
 * Runs the stubs and routines of a generated file on a 68000 model and turns the instructions
 * executed into cycles at zero wait states, clocks on the ST's bus and bus accesses. LoadScalers
 * makes the object that the other functions work on, MeasureCall runs one call on its machine, and
 * MeasureAllEntries builds a row for each table entry and stub out of such calls. Counting lags
 * one instruction behind execution: the hook in MeasureCall holds an instruction back until the
 * next address is known, since only that shows whether a branch was taken.
 */
#include "scaler_costs.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "bus_sequence.h"
#include "hex.h"
#include "m68k_machine.h"
#include "m68k_timing.h"
#include "scaler_files.h"
#include "scale_walk.h"
#include "scaler_readers.h"
#include "pattern_extremes.h"

// Owned by whoever called LoadScalers, until FreeScalers. The one machine serves call after call,
// which is why measuring needs a non-const pointer.
struct LoadedScalers {
  LoadedScalerFile loaded;  // its layout names the rows
  M68kMachine machine;
};

namespace {

constexpr uint32_t kCodeAddress = 0x10000;
constexpr uint32_t kBufferAddress = 0x40000;  // %a0 on entry; a call writes at most 49 words
constexpr uint32_t kBufferEnd = kBufferAddress + 0x1000;
constexpr uint32_t kStackTop = 0x80000;
constexpr uint64_t kMaxInstructions = 20000;

// The running count of one call. Before each instruction the hook learns where the previous
// one went: a conditional branch that did not fall through past itself was taken.
struct CycleCounter {
  // False until the hook has seen an instruction, so that its first run counts nothing.
  bool have_previous = false;
  uint32_t previous_address = 0;
  uint16_t previous_opcode = 0;
  int cycles = 0;
  int st_clock = 0;
  BusAccesses bus;
  std::string unknown;  // the first instruction the timing table does not know
  std::vector<PathStep>* path = nullptr;
};

// Adds the held instruction to the totals, judging it by where execution went next. With a 2-byte
// conditional branch at 0x10010, a next address of 0x10012 means it fell through; any other
// address means it was taken, and the two can have different timings.
void CountPrevious(CycleCounter* counter, uint32_t next_address) {
  if (!counter->have_previous) return;
  // Every instruction but a conditional branch goes on where the next one starts anyway.
  const int branch_bytes = ConditionalBranchBytes(counter->previous_opcode);
  bool taken = branch_bytes != 0 &&
               next_address != counter->previous_address + static_cast<uint32_t>(branch_bytes);
  const InstructionTiming timing = TimingOf(counter->previous_opcode, taken);
  const int cycles = timing.cycles;
  // A negative count marks an opcode without a timing. It adds no cycles and leaves the ST clock
  // alone, and the first one is kept by name so that MeasureCall can fail the whole call instead
  // of returning a sum that is too low.
  if (cycles < 0 && counter->unknown.empty()) {
    counter->unknown =
        "opcode " + Hex(counter->previous_opcode, 4) + " at " + Hex(counter->previous_address, 6);
  }
  counter->cycles += cycles < 0 ? 0 : cycles;
  counter->bus.reads += timing.reads;
  counter->bus.writes += timing.writes;
  // The bus model needs the clock the instruction starts at, because alignment to the 4-cycle
  // boundary depends on it; the same instruction can take longer from one start than from another.
  const int st_start = counter->st_clock;
  if (cycles >= 0) counter->st_clock = RunOnStBus(st_start, timing.bus);
  // Offsets count from the start of the file's code, not from the load address, so they can be
  // compared with label offsets.
  if (counter->path != nullptr) {
    counter->path->push_back(PathStep{counter->previous_address - kCodeAddress,
                                      counter->previous_opcode,
                                      taken,
                                      st_start, counter->st_clock});
  }
}

// Bytes from a routine's label to the next routine's label or the table.
int RoutineBytes(const LoadedScalerFile& loaded, int routine_height) {
  // Expects a label that exists, which MeasureAllEntries checks first. For a start of 0x100,
  // routine labels at 0x100, 0x140 and 0x180 and the table at 0x200, the end moves down to 0x140
  // and the result is 64 bytes. The routine placed last keeps the table as its end.
  uint32_t start = 0;
  RoutineCodeOffset(loaded, routine_height, &start);
  uint32_t end = loaded.table;
  const std::string prefix = loaded.file->routine_prefix;
  for (const auto& [name, offset] : loaded.code.symbols) {
    const bool boundary = name.rfind(prefix, 0) == 0;
    if (boundary && offset > start && offset < end) end = offset;
  }
  return static_cast<int>(end - start);
}

}  // namespace

// Returns an object the caller must pass to FreeScalers, or nullptr with `*error` set. A failure
// at any of the three steps (assembling, opening the machine, loading the code) leaves through the
// same clean-up.
LoadedScalers* LoadScalers(const ScalerFileDescription& file, const std::string& path,
                           std::string* error) {
  auto* scalers = new LoadedScalers;
  scalers->loaded = LoadScalerFile(file, path);
  scalers->machine.trace_instructions = true;
  if (!scalers->loaded.ok) {
    *error = scalers->loaded.error;
  } else if (OpenMachine(&scalers->machine, error) &&
             LoadImage(&scalers->machine, kCodeAddress, scalers->loaded.code.data, error)) {
    return scalers;
  }
  FreeScalers(scalers);
  return nullptr;
}

// Also the clean-up for a load that failed early, so CloseMachine can get a machine that
// OpenMachine was never called on.
void FreeScalers(LoadedScalers* scalers) {
  if (scalers == nullptr) return;
  CloseMachine(&scalers->machine);
  delete scalers;
}

const LoadedScalerFile& LoadedFileOf(const LoadedScalers* scalers) { return scalers->loaded; }

ScalerLayout LayoutOf(const LoadedScalers* scalers) { return scalers->loaded.layout; }

// On failure `ok` stays false and `error` names the file, the entry and the stub; the counts are
// filled in only after both checks have passed. `path` is cleared first, so it holds this call's
// steps alone.
CallCost MeasureCall(LoadedScalers* scalers, int entry_height, int stub, SourceBits bits,
                     std::vector<PathStep>* path) {
  CallCost cost;
  CycleCounter counter;
  counter.path = path;
  if (path != nullptr) path->clear();
  M68kCall call;
  call.entry = kCodeAddress + StubCodeOffset(scalers->loaded, entry_height, stub);
  call.max_instructions = kMaxInstructions;
  call.registers.d[0] = bits.colour;
  call.registers.d[1] = kMeasuredOrWord;
  call.registers.d[2] = kMeasuredAndWord;
  call.registers.d[3] = bits.mask;
  call.registers.a[0] = kBufferAddress;
  call.registers.a[7] = kStackTop;
  // Runs before each instruction: the address about to execute settles the previous instruction,
  // and then this one takes its place as the held one.
  call.on_instruction = [&counter](uint32_t address, const uint16_t* words) {
    CountPrevious(&counter, address);
    counter.have_previous = true;
    counter.previous_address = address;
    counter.previous_opcode = words[0];
  };
  M68kCallResult result = CallSubroutine(&scalers->machine, call);
  // The hook does not run again after the last instruction, so that one is still held here.
  // Without this step it would be missing from the cycles, the ST clock and the path.
  CountPrevious(&counter, kM68kReturnAddress);  // the routine's rts
  const std::string where = scalers->loaded.path + ", entry height " +
                            std::to_string(entry_height) + ", stub " + std::to_string(stub) + ": ";
  if (!result.returned) {
    cost.error = where + result.fault;
    return cost;
  }
  if (!counter.unknown.empty()) {
    cost.error = where + "no timing for " + counter.unknown;
    return cost;
  }
  for (const M68kWrite& write : result.writes) {
    // The stack starts at 0x80000 and grows down, far above the buffer's end at 0x41000, so what a
    // call pushes is not taken for drawn words.
    if (write.size == 2 && write.address >= kBufferAddress && write.address < kBufferEnd) {
      ++cost.words_written;
    }
  }
  cost.cycles = counter.cycles;
  cost.st_cycles = counter.st_clock;
  cost.bus = counter.bus;
  cost.ok = true;
  return cost;
}

// Appends to `costs` without clearing it, so several files can share one list. It stops at the
// first failure, with the rows finished before it still in the list. The `st` figures stay at -1
// here; MeasureOnSt fills them.
bool MeasureAllEntries(LoadedScalers* scalers, std::vector<EntryCost>* costs, FileSize* size,
                       std::string* error) {
  const LoadedScalerFile& loaded = scalers->loaded;
  const ScalerFileDescription& file = *loaded.file;
  size->kind = file.kind;
  size->layout = scalers->loaded.layout;
  // Offsets start at 0, so the table's own offset is the size of everything before it, and the
  // rest of the data counts as table.
  size->routine_bytes = static_cast<int>(loaded.table);
  size->table_bytes = static_cast<int>(loaded.code.data.size() - loaded.table);
  const ScalerTable table = BuildScalerTable(file.kind);
  for (int i = 0; i < table.entry_count; ++i) {
    const int height = table.entries[i].entry_height;
    const int routine_height = table.entries[i].routine_height;
    uint32_t routine_offset = 0;
    if (!RoutineCodeOffset(loaded, routine_height, &routine_offset)) {
      *error = loaded.path + ": no label " + RoutineLabel(file, routine_height);
      return false;
    }
    for (int stub = 1; stub <= 2; ++stub) {
      EntryCost cost;
      cost.kind = file.kind;
      cost.layout = scalers->loaded.layout;
      cost.entry_height = height;
      cost.stub = stub;
      cost.routine_height = routine_height;
      cost.code_bytes = RoutineBytes(loaded, routine_height);
      CallCost all_or = MeasureCall(scalers, height, stub, kAllOrBits);
      CallCost all_and = MeasureCall(scalers, height, stub, kAllAndBits);
      CallCost skipped = MeasureCall(scalers, height, stub, kAllSkippedBits);
      // The skipped pattern is run and must succeed for the opaque file too, although its figures
      // are then dropped.
      for (const CallCost* call : {&all_or, &all_and, &skipped}) {
        if (!call->ok) {
          *error = call->error;
          return false;
        }
      }
      cost.words_written = all_or.words_written;
      cost.cycles_all_or = all_or.cycles;
      cost.cycles_all_and = all_and.cycles;
      // Without a mask no row can be skipped, so the opaque file gets -1 here, and its bus counts
      // stay zero.
      cost.cycles_all_skipped = file.masked ? skipped.cycles : -1;
      cost.st_predicted.all_or = all_or.st_cycles;
      cost.st_predicted.all_and = all_and.st_cycles;
      cost.st_predicted.all_skipped = file.masked ? skipped.st_cycles : -1;
      cost.bus_all_or = all_or.bus;
      cost.bus_all_and = all_and.bus;
      if (file.masked) cost.bus_all_skipped = skipped.bus;
      const auto call = [&](SourceBits bits) { return MeasureCall(scalers, height, stub, bits); };
      // Comes after the fixed patterns and adds the extremes and their bits to the same row;
      // MeasureOnSt later calls the ST with those bits.
      if (!SearchExtremes(file.kind, height, stub, call, scalers->loaded.path, &cost, error)) {
        return false;
      }
      costs->push_back(cost);
    }
  }
  return true;
}
