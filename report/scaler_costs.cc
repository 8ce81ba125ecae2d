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
  // Every instruction but a conditional branch goes on where the next one starts anyway.
  const int branch_bytes = ConditionalBranchBytes(counter->previous_opcode);
  bool taken = branch_bytes != 0 &&
               next_address != counter->previous_address + static_cast<uint32_t>(branch_bytes);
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
                                      taken,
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

// The bits of the stub's input that the routine's runs test, in the order it tests them: the
// routine's own bits, which the second stub of a clipped routine fills from c places higher.
std::vector<int> TestedInputBits(ScalerKind kind, int entry_height, int stub) {
  const int routine = RoutineOfEntry(kind, entry_height);
  const int clip_shift = stub == 2 ? ClipShift(routine) : 0;
  const bool shifts = SecondStubOf(kind, clip_shift).form != SecondStubForm::kNone;
  std::vector<int> bits;
  ScaleWalk walk = StartScaleWalk(routine);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) bits.push_back(run.bit + (shifts ? clip_shift : 0));
  return bits;
}

int ZeroWaitCycles(const CallCost& cost) { return cost.cycles; }
int StCyclesOf(const CallCost& cost) { return cost.st_cycles; }

// The pattern of one choice per run.
SourceBits PatternOf(const std::vector<int>& bits, const std::vector<int>& choice, bool masked) {
  SourceBits pattern{0, 0};
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const SourceBits one =
        ChoicesOfOneBit(masked, uint32_t{1} << bits[i])[static_cast<std::size_t>(choice[i])];
    pattern.colour |= one.colour;
    pattern.mask |= one.mask;
  }
  return pattern;
}

// The cheapest and dearest choice per run on one bus, by dynamic programming over the runs: a
// run's cost depends on its own choice and on the run before it (in the fast layout a block
// tests the next run and falls through or branches by both choices; in the standard layout
// that second term is zero), so a call's cost is the base plus each run's change on its own
// plus each pair of neighbouring runs' interaction.
struct ChainCosts {
  int base = 0;
  std::vector<std::vector<int>> single;  // [run][choice], change against the base
  std::vector<std::vector<std::vector<int>>> pair;  // [run][choice before][choice], interaction
};

struct ChainExtreme {
  int cycles = 0;
  std::vector<int> choice;
};

ChainExtreme ExtremeOf(const ChainCosts& costs, bool most) {
  const std::size_t runs = costs.single.size();
  const std::size_t choices = runs == 0 ? 1 : costs.single[0].size();
  std::vector<std::vector<int>> total(runs, std::vector<int>(choices, 0));
  std::vector<std::vector<int>> from(runs, std::vector<int>(choices, 0));
  for (std::size_t i = 0; i < runs; ++i) {
    for (std::size_t b = 0; b < choices; ++b) {
      int best = 0;
      for (std::size_t a = 0; a < (i == 0 ? 1 : choices); ++a) {
        const int value = i == 0 ? 0 : total[i - 1][a] + costs.pair[i][a][b];
        if (a == 0 || (most ? value > best : value < best)) {
          best = value;
          from[i][b] = static_cast<int>(a);
        }
      }
      total[i][b] = best + costs.single[i][b];
    }
  }
  ChainExtreme extreme;
  extreme.choice.assign(runs, 0);
  extreme.cycles = costs.base;
  if (runs == 0) return extreme;
  std::size_t last = 0;
  for (std::size_t b = 1; b < choices; ++b) {
    if (most ? total[runs - 1][b] > total[runs - 1][last] : total[runs - 1][b] < total[runs - 1][last]) last = b;
  }
  extreme.cycles += total[runs - 1][last];
  for (std::size_t i = runs; i-- > 0;) {
    extreme.choice[i] = static_cast<int>(last);
    last = static_cast<std::size_t>(from[i][last]);
  }
  return extreme;
}

// Fewest and most cycles over every bit pattern, at zero wait states and on the ST's bus. Each
// run tests bits of its own, and every path of a run ends with a bus access, so the next run
// starts on a 4-cycle boundary on either bus: a call's cost is the base plus the changes of the
// runs and of neighbouring pairs of runs (ChainCosts), each measured by a call of its own. The
// extremes are called again to confirm that the changes do add up.
bool SearchExtremes(LoadedScalers* scalers, int entry_height, int stub, EntryCost* cost,
                    std::string* error) {
  const bool masked = scalers->loaded.file->masked;
  const std::vector<int> bits = TestedInputBits(scalers->loaded.file->kind, entry_height, stub);
  const std::size_t runs = bits.size();
  const std::size_t choices = masked ? 3 : 2;
  int (*const buses[2])(const CallCost&) = {ZeroWaitCycles, StCyclesOf};
  ChainCosts chain[2];
  bool ok = true;
  const auto measure = [&](const std::vector<int>& choice, int* cycles) {
    const CallCost call = MeasureCall(scalers, entry_height, stub, PatternOf(bits, choice, masked));
    if (!call.ok) {
      if (ok) *error = call.error;
      ok = false;
      return;
    }
    for (int b = 0; b < 2; ++b) cycles[b] = buses[b](call);
  };
  std::vector<int> choice(runs, 0);
  int base[2] = {0, 0};
  measure(choice, base);
  for (int b = 0; b < 2; ++b) {
    chain[b].base = base[b];
    chain[b].single.assign(runs, std::vector<int>(choices, 0));
    chain[b].pair.assign(runs, std::vector<std::vector<int>>(choices, std::vector<int>(choices, 0)));
  }
  for (std::size_t i = 0; i < runs && ok; ++i) {
    for (std::size_t a = 1; a < choices; ++a) {
      choice[i] = static_cast<int>(a);
      int cycles[2] = {0, 0};
      measure(choice, cycles);
      for (int b = 0; b < 2; ++b) chain[b].single[i][a] = cycles[b] - base[b];
    }
    choice[i] = 0;
  }
  for (std::size_t i = 1; i < runs && ok; ++i) {
    for (std::size_t a = 1; a < choices; ++a) {
      for (std::size_t c = 1; c < choices; ++c) {
        choice[i - 1] = static_cast<int>(a);
        choice[i] = static_cast<int>(c);
        int cycles[2] = {0, 0};
        measure(choice, cycles);
        for (int b = 0; b < 2; ++b) {
          chain[b].pair[i][a][c] =
              cycles[b] - base[b] - chain[b].single[i - 1][a] - chain[b].single[i][c];
        }
      }
    }
    choice[i - 1] = 0;
    choice[i] = 0;
  }
  if (!ok) return false;
  const ChainExtreme zero_wait_fewest = ExtremeOf(chain[0], false);
  const ChainExtreme zero_wait_most = ExtremeOf(chain[0], true);
  const ChainExtreme st_fewest = ExtremeOf(chain[1], false);
  const ChainExtreme st_most = ExtremeOf(chain[1], true);
  const SourceBits cheapest = PatternOf(bits, zero_wait_fewest.choice, masked);
  const SourceBits dearest = PatternOf(bits, zero_wait_most.choice, masked);
  const SourceBits st_cheapest = PatternOf(bits, st_fewest.choice, masked);
  const SourceBits st_dearest = PatternOf(bits, st_most.choice, masked);
  CallCost fewest_cost = MeasureCall(scalers, entry_height, stub, cheapest);
  CallCost most_cost = MeasureCall(scalers, entry_height, stub, dearest);
  CallCost st_fewest_cost = MeasureCall(scalers, entry_height, stub, st_cheapest);
  CallCost st_most_cost = MeasureCall(scalers, entry_height, stub, st_dearest);
  for (const CallCost* call : {&fewest_cost, &most_cost, &st_fewest_cost, &st_most_cost}) {
    if (!call->ok) {
      *error = call->error;
      return false;
    }
  }
  const bool zero_wait_adds_up = fewest_cost.cycles == zero_wait_fewest.cycles &&
                                 most_cost.cycles == zero_wait_most.cycles;
  const bool st_adds_up = st_fewest_cost.st_cycles == st_fewest.cycles &&
                          st_most_cost.st_cycles == st_most.cycles;
  if (!zero_wait_adds_up || !st_adds_up) {
    *error = scalers->loaded.path + ", entry height " + std::to_string(entry_height) +
             ", stub " + std::to_string(stub) + ": the runs' costs do not add up " +
             (zero_wait_adds_up ? "on the ST's bus" : "at zero wait states") +
             ", so the extremes are not known";
    return false;
  }
  cost->cycles_best = fewest_cost.cycles;
  cost->cycles_worst = most_cost.cycles;
  cost->best_bits = cheapest;
  cost->worst_bits = dearest;
  cost->bus_worst = most_cost.bus;
  cost->st_best_bits = st_cheapest;
  cost->st_worst_bits = st_dearest;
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

ScalerLayout LayoutOf(const LoadedScalers* scalers) { return scalers->loaded.layout; }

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
  size->layout = scalers->loaded.layout;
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
