#include "amiga_bus.h"

#include <map>
#include <utility>

namespace {

// The memory refresh takes four clocks of every line: 4, 6, 8 and 10 (the other fixed DMA,
// disk, audio and sprites, is off).
constexpr int kRefreshFirst = 4;
// A unit of the bitplane fetch starts this many clocks after DDFSTRT.
constexpr int kFetchDelay = 5;
// The colour clocks of an 8-clock low-resolution fetch unit, by offset from its start, and the
// plane each fetches (0: none): with 4 planes every second clock is left to the CPU, the 5th and
// 6th plane take two of those four.
constexpr int kLowResolutionUnit[8] = {0, 4, 6, 2, 0, 3, 5, 1};
// A high-resolution unit fetches every plane twice in 8 clocks, 4 clocks apart.
constexpr int kHighResolutionUnit[8] = {4, 2, 3, 1, 4, 2, 3, 1};

}  // namespace

const std::vector<AmigaDisplay>& AmigaScreenModes() {
  static const std::vector<AmigaDisplay> modes = {
      {"display off", 0, false},
      {"4 low-resolution planes", 4, false},
      {"5 low-resolution planes", 5, false},
      {"6 low-resolution planes", 6, false},
      {"4 high-resolution planes", 4, true}};
  return modes;
}

uint16_t DataFetchStart(const AmigaDisplay& display) { return display.hires ? 0x3c : 0x38; }
uint16_t DataFetchStop(const AmigaDisplay& display) { return display.hires ? 0xd4 : 0xd0; }

bool IsCpuSlot(const AmigaDisplay& display, int clock) {
  if (clock >= kRefreshFirst && clock < kRefreshFirst + 8 && (clock - kRefreshFirst) % 2 == 0) {
    return false;
  }
  if (display.planes == 0) return true;
  const int start = DataFetchStart(display) + kFetchDelay;
  const int end = DataFetchStop(display) + kFetchDelay + 8;  // the last unit starts at DDFSTOP
  if (clock < start || clock >= end) return true;
  const int unit = (clock - start) % 8;
  const int plane = display.hires ? kHighResolutionUnit[unit] : kLowResolutionUnit[unit];
  return plane == 0 || plane > display.planes;
}

int BeamClock(uint16_t vhposr) {
  int line = vhposr >> 8;
  const int clock = vhposr & 0xff;
  if (clock < 2) ++line;  // read at a line's first two clocks, the line count is still the last's
  return line * kAmigaLineClocks + clock;
}

int NextCpuSlot(const AmigaDisplay& display, int clock) {
  while (!IsCpuSlot(display, clock % kAmigaLineClocks)) ++clock;
  return clock;
}

namespace {

// The wait before an access, by the colour clock of the line it would start at: the report's
// hundreds of thousands of steps look it up instead of searching for the slot. One table per
// display, made when first asked for.
const int* WaitsBeforeAccess(const AmigaDisplay& display) {
  static std::map<std::pair<int, bool>, std::vector<int>> tables;
  std::vector<int>& wait = tables[{display.planes, display.hires}];
  if (wait.empty()) {
    for (int clock = 0; clock < kAmigaLineClocks; ++clock) {
      wait.push_back(NextCpuSlot(display, clock) - clock);
    }
  }
  return wait.data();
}

int Step(const int* wait, int clock, BusStep step) {
  switch (step) {
    case BusStep::kIdle2: return clock + 1;
    case BusStep::kIdle4: return clock + 2;
    case BusStep::kRead:
    case BusStep::kWrite: break;
  }
  return clock + wait[clock % kAmigaLineClocks] + 2;
}

}  // namespace

int RunOnAmigaBus(const AmigaDisplay& display, int clock, const char* sequence) {
  std::vector<BusStep> steps;
  if (!ParseBusSequence(sequence, &steps)) return -1;
  return RunOnAmigaBus(display, clock, steps);
}

int RunOnAmigaBus(const AmigaDisplay& display, int clock, const std::vector<BusStep>& steps) {
  const int* wait = WaitsBeforeAccess(display);
  for (BusStep step : steps) clock = Step(wait, clock, step);
  return clock;
}

std::vector<int> ClocksFromEveryStart(const AmigaDisplay& display, const char* sequence) {
  std::vector<BusStep> steps;
  if (!ParseBusSequence(sequence, &steps)) return std::vector<int>(kAmigaLineClocks, -1);
  return ClocksFromEveryStart(display, steps);
}

std::vector<int> ClocksFromEveryStart(const AmigaDisplay& display, const std::vector<BusStep>& steps) {
  // Every start at once, from a line of its own: starts whose runs meet at the same clock go on
  // as one, keeping the earliest and the latest start that led there. A step never reorders
  // two runs (a later clock never ends earlier), so equal clocks stay next to each other.
  struct Run {
    int clock;
    int first_start;
    int last_start;
  };
  const int line = 0x50 * kAmigaLineClocks;
  std::vector<Run> runs;
  for (int start = line; start < line + kAmigaLineClocks; ++start) {
    runs.push_back({start, start, start});
  }
  // Written out rather than through Step: this loop is most of the report's own time. Idle
  // clocks move every run alike and join none, so they are added at the next access.
  const int* wait = WaitsBeforeAccess(display);
  int idle = 0;
  for (BusStep step : steps) {
    if (step == BusStep::kIdle2 || step == BusStep::kIdle4) {
      idle += step == BusStep::kIdle2 ? 1 : 2;
      continue;
    }
    std::size_t kept = 0;
    for (const Run& run : runs) {
      const int ready = run.clock + idle;
      const int clock = ready + wait[ready % kAmigaLineClocks] + 2;
      if (kept > 0 && runs[kept - 1].clock == clock) {
        runs[kept - 1].last_start = run.last_start;
      } else {
        runs[kept++] = {clock, run.first_start, run.last_start};
      }
    }
    runs.resize(kept);
    idle = 0;
  }
  for (Run& run : runs) run.clock += idle;
  std::vector<int> clocks(kAmigaLineClocks);
  for (const Run& run : runs) {
    for (int start = run.first_start; start <= run.last_start; ++start) {
      clocks[static_cast<std::size_t>(start - line)] = run.clock - start;
    }
  }
  return clocks;
}
