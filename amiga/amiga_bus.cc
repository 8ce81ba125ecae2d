#include "amiga_bus.h"

#include "bus_sequence.h"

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
  if (clock == 0) ++line;  // read at a line's first clock, the line count is still the last's
  return line * kAmigaLineClocks + clock;
}

int NextCpuSlot(const AmigaDisplay& display, int clock) {
  while (!IsCpuSlot(display, clock % kAmigaLineClocks)) ++clock;
  return clock;
}

int RunOnAmigaBus(const AmigaDisplay& display, int clock, const char* sequence) {
  std::vector<BusStep> steps;
  if (!ParseBusSequence(sequence, &steps)) return -1;
  for (BusStep step : steps) {
    switch (step) {
      case BusStep::kIdle2: clock += 1; break;
      case BusStep::kIdle4: clock += 2; break;
      case BusStep::kRead:
      case BusStep::kWrite: clock = NextCpuSlot(display, clock) + 2; break;
    }
  }
  return clock;
}
