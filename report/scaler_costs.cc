#include "scaler_costs.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "bus_sequence.h"
#include "hex.h"
#include "m68k_machine.h"
#include "m68k_timing.h"
#include "scaler_files.h"
#include "scaler_readers.h"

struct LoadedScalers {
  LoadedScalerFile loaded;
  M68kMachine machine;
};

namespace {

constexpr uint32_t kCodeAddress = 0x10000;
constexpr uint32_t kBufferAddress = 0x40000;  // %a0 on entry; a call writes at most 49 words
constexpr uint32_t kBufferEnd = kBufferAddress + 0x1000;
constexpr uint32_t kStackTop = 0x80000;
constexpr uint64_t kMaxInstructions = 20000;

// The running count of one call. Before each instruction the hook learns where the previous
// one went: a conditional short branch that did not fall through to the next word was taken.
struct CycleCounter {
  bool have_previous = false;
  uint32_t previous_address = 0;
  uint16_t previous_opcode = 0;
  int cycles = 0;
  int st_clock = 0;
  BusAccesses bus;
  std::string unknown;  // the first instruction the timing table does not know
  std::vector<PathStep>* path = nullptr;
};

void CountPrevious(CycleCounter* counter, uint32_t next_address) {
  if (!counter->have_previous) return;
  bool taken = next_address != counter->previous_address + 2;
  const InstructionTiming timing = TimingOf(counter->previous_opcode, taken);
  const int cycles = timing.cycles;
  if (cycles < 0 && counter->unknown.empty()) {
    counter->unknown =
        "opcode " + Hex(counter->previous_opcode, 4) + " at " + Hex(counter->previous_address, 6);
  }
  counter->cycles += cycles < 0 ? 0 : cycles;
  counter->bus.reads += timing.reads;
  counter->bus.writes += timing.writes;
  const int st_start = counter->st_clock;
  if (cycles >= 0) counter->st_clock = RunOnStBus(st_start, timing.bus);
  if (counter->path != nullptr) {
    counter->path->push_back(PathStep{counter->previous_address - kCodeAddress,
                                      counter->previous_opcode,
                                      IsConditionalShortBranch(counter->previous_opcode) && taken,
                                      st_start, counter->st_clock});
  }
}

// Bytes from a routine's label to the next routine's label or the table.
int RoutineBytes(const LoadedScalerFile& loaded, int routine_height) {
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

// The choices of one run's bits: source 0/1, or for a masked file skipped, drawn OR, drawn AND.
std::vector<SourceBits> ChoicesOfOneBit(bool masked, uint32_t bit) {
  if (!masked) return {{0, 0}, {bit, 0}};
  return {{0, 0}, {bit, bit}, {0, bit}};
}

// The cheapest and dearest choice found so far, on one bus.
struct Extremes {
  int (*cycles)(const CallCost& cost);
  int base = 0;
  int predicted_fewest = 0;
  int predicted_most = 0;
  SourceBits cheapest{0, 0};
  SourceBits dearest{0, 0};
};

int ZeroWaitCycles(const CallCost& cost) { return cost.cycles; }
int StCyclesOf(const CallCost& cost) { return cost.st_cycles; }

// Fewest and most cycles over every bit pattern, at zero wait states and on the ST's bus. Each
// run tests one bit of its own, so a run's path depends on that bit alone, and so does its
// time on either bus (every path of a run ends with a bus access, so the next run starts on a
// 4-cycle boundary whatever it did): a call's cost is a sum over runs. From a base pattern, the
// change that each choice of one bit makes, on its own, adds up; the extremes take every bit's
// cheapest or dearest choice, and calling them confirms that the changes did add up.
bool SearchExtremes(LoadedScalers* scalers, int entry_height, int stub, EntryCost* cost,
                    std::string* error) {
  const SourceBits base{0, 0};
  CallCost base_cost = MeasureCall(scalers, entry_height, stub, base);
  if (!base_cost.ok) {
    *error = base_cost.error;
    return false;
  }
  Extremes buses[2] = {{ZeroWaitCycles}, {StCyclesOf}};
  for (Extremes& bus : buses) {
    bus.base = bus.predicted_fewest = bus.predicted_most = bus.cycles(base_cost);
  }
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t one = uint32_t{1} << bit;
    int low[2] = {0, 0}, high[2] = {0, 0};
    SourceBits low_choice[2] = {}, high_choice[2] = {};
    for (const SourceBits& choice : ChoicesOfOneBit(scalers->loaded.file->masked, one)) {
      if (choice.colour == 0 && choice.mask == 0) continue;  // the base itself
      const CallCost with_bit = MeasureCall(scalers, entry_height, stub,
                                            {base.colour | choice.colour, base.mask | choice.mask});
      if (!with_bit.ok) {
        *error = with_bit.error;
        return false;
      }
      for (int b = 0; b < 2; ++b) {
        const int change = buses[b].cycles(with_bit) - buses[b].base;
        if (change < low[b]) low[b] = change, low_choice[b] = choice;
        if (change > high[b]) high[b] = change, high_choice[b] = choice;
      }
    }
    for (int b = 0; b < 2; ++b) {
      Extremes& bus = buses[b];
      bus.predicted_fewest += low[b];
      bus.predicted_most += high[b];
      bus.cheapest = {bus.cheapest.colour | low_choice[b].colour,
                      bus.cheapest.mask | low_choice[b].mask};
      bus.dearest = {bus.dearest.colour | high_choice[b].colour,
                     bus.dearest.mask | high_choice[b].mask};
    }
  }
  const Extremes& zero_wait = buses[0];
  const Extremes& st = buses[1];
  CallCost fewest_cost = MeasureCall(scalers, entry_height, stub, zero_wait.cheapest);
  CallCost most_cost = MeasureCall(scalers, entry_height, stub, zero_wait.dearest);
  CallCost st_fewest_cost = MeasureCall(scalers, entry_height, stub, st.cheapest);
  CallCost st_most_cost = MeasureCall(scalers, entry_height, stub, st.dearest);
  for (const CallCost* call : {&fewest_cost, &most_cost, &st_fewest_cost, &st_most_cost}) {
    if (!call->ok) {
      *error = call->error;
      return false;
    }
  }
  const bool zero_wait_adds_up = fewest_cost.cycles == zero_wait.predicted_fewest &&
                                 most_cost.cycles == zero_wait.predicted_most;
  const bool st_adds_up = st_fewest_cost.st_cycles == st.predicted_fewest &&
                          st_most_cost.st_cycles == st.predicted_most;
  if (!zero_wait_adds_up || !st_adds_up) {
    *error = scalers->loaded.path + ", entry height " + std::to_string(entry_height) +
             ", stub " + std::to_string(stub) + ": the runs' costs do not add up " +
             (zero_wait_adds_up ? "on the ST's bus" : "at zero wait states") +
             ", so the extremes are not known";
    return false;
  }
  cost->cycles_best = fewest_cost.cycles;
  cost->cycles_worst = most_cost.cycles;
  cost->best_bits = zero_wait.cheapest;
  cost->worst_bits = zero_wait.dearest;
  cost->bus_worst = most_cost.bus;
  cost->st_best_bits = st.cheapest;
  cost->st_worst_bits = st.dearest;
  cost->st_predicted.best = st_fewest_cost.st_cycles;
  cost->st_predicted.worst = st_most_cost.st_cycles;
  cost->st_predicted.at_best_bits = fewest_cost.st_cycles;
  cost->st_predicted.at_worst_bits = most_cost.st_cycles;
  return true;
}

}  // namespace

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

void FreeScalers(LoadedScalers* scalers) {
  if (scalers == nullptr) return;
  CloseMachine(&scalers->machine);
  delete scalers;
}

const LoadedScalerFile& LoadedFileOf(const LoadedScalers* scalers) { return scalers->loaded; }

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
  call.on_instruction = [&counter](uint32_t address, const uint16_t* words) {
    CountPrevious(&counter, address);
    counter.have_previous = true;
    counter.previous_address = address;
    counter.previous_opcode = words[0];
  };
  M68kCallResult result = CallSubroutine(&scalers->machine, call);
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

bool MeasureAllEntries(LoadedScalers* scalers, std::vector<EntryCost>* costs, FileSize* size,
                       std::string* error) {
  const LoadedScalerFile& loaded = scalers->loaded;
  const ScalerFileDescription& file = *loaded.file;
  size->kind = file.kind;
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
      cost.entry_height = height;
      cost.stub = stub;
      cost.routine_height = routine_height;
      cost.code_bytes = RoutineBytes(loaded, routine_height);
      CallCost all_or = MeasureCall(scalers, height, stub, {~0u, ~0u});
      CallCost all_and = MeasureCall(scalers, height, stub, {0, ~0u});
      CallCost skipped = MeasureCall(scalers, height, stub, {~0u, 0});
      for (const CallCost* call : {&all_or, &all_and, &skipped}) {
        if (!call->ok) {
          *error = call->error;
          return false;
        }
      }
      cost.words_written = all_or.words_written;
      cost.cycles_all_or = all_or.cycles;
      cost.cycles_all_and = all_and.cycles;
      cost.cycles_all_skipped = file.masked ? skipped.cycles : -1;
      cost.st_predicted.all_or = all_or.st_cycles;
      cost.st_predicted.all_and = all_and.st_cycles;
      cost.st_predicted.all_skipped = file.masked ? skipped.st_cycles : -1;
      cost.bus_all_or = all_or.bus;
      cost.bus_all_and = all_and.bus;
      if (file.masked) cost.bus_all_skipped = skipped.bus;
      if (!SearchExtremes(scalers, height, stub, &cost, error)) {
        return false;
      }
      costs->push_back(cost);
    }
  }
  return true;
}
