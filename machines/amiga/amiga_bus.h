// The Amiga 500's chip bus as the 68000 sees it, without an emulator: which colour clocks of a
// PAL scan line the chips' DMA leaves to the CPU, and when a sequence of bus cycles ends there.
// The CPU runs at two clocks per colour clock (7.09 MHz); a bus access takes two colour clocks
// and can start on any colour clock that no DMA takes: the memory refresh's four of every line
// and, inside the display's window, the bitplane fetch's. Colour clocks are counted as the beam
// position register VHPOSR gives them, 0 to 226 in a line; a line has 227, an odd number.
//
// The slots were found on FS-UAE's cycle-exact A500 (tests/machines/amiga/amiga_bus_test.cc
// times code there in every screen mode from many start positions, and the cost report checks
// every row).
#ifndef KORRIN_MACHINES_AMIGA_AMIGA_BUS_H
#define KORRIN_MACHINES_AMIGA_AMIGA_BUS_H

#include <cstdint>
#include <vector>

#include "bus_sequence.h"

constexpr int kAmigaLineClocks = 227;      // colour clocks of a PAL line
constexpr int kAmigaFrameLines = 313;      // a PAL frame, not interlaced
constexpr int kAmigaCpuHz = 7093790;       // the PAL 68000 clock: twice the colour clock

// The display of a screen mode: bitplanes and resolution; 0 planes is the display off.
struct AmigaDisplay {
  const char* name;  // "display off", "4 low-resolution planes", ...
  int planes;
  bool hires;
};

// The screen modes the report gives: the display off, 4, 5 and 6 low-resolution planes and 4
// high-resolution ones.
const std::vector<AmigaDisplay>& AmigaScreenModes();

// The data fetch of a 320-pixel window (640 in high resolution): DDFSTRT and DDFSTOP as the
// Hardware Reference Manual gives them.
uint16_t DataFetchStart(const AmigaDisplay& display);
uint16_t DataFetchStop(const AmigaDisplay& display);

// Whether the CPU may start a bus access at colour clock `clock` (0 to 226) of a line inside
// the display's window.
bool IsCpuSlot(const AmigaDisplay& display, int clock);

// The colour clock of a beam position read from VHPOSR, counted from line 0 (in the low 8 bits
// of the line count, which is all VHPOSR has).
int BeamClock(uint16_t vhposr);

// The first CPU slot at or after `clock`, counted in colour clocks over lines that all lie in the
// display's window (clock / 227 is the line, clock % 227 the colour clock in it).
int NextCpuSlot(const AmigaDisplay& display, int clock);

// The colour clock at which a sequence (bus_sequence.h) that starts at `clock` ends: each access
// waits for the next CPU slot and takes two colour clocks, "n" one, "nn" two. -1 for a
// malformed sequence.
int RunOnAmigaBus(const AmigaDisplay& display, int clock, const char* sequence);
// The same for a sequence already parsed (ParseBusSequence).
int RunOnAmigaBus(const AmigaDisplay& display, int clock, const std::vector<BusStep>& steps);

// The colour clocks a sequence takes from each colour clock of a line (in the display's window)
// it can start at: element c is the run from clock c, 0 to 226. -1 for a malformed sequence.
std::vector<int> ClocksFromEveryStart(const AmigaDisplay& display, const char* sequence);
// The same for a sequence already parsed (ParseBusSequence).
std::vector<int> ClocksFromEveryStart(const AmigaDisplay& display, const std::vector<BusStep>& steps);

#endif  // KORRIN_MACHINES_AMIGA_AMIGA_BUS_H
