// Calls of position-independent 68000 code run on the emulated Amiga 500: each call enters the
// code at an offset with the given registers, condition codes and memory around %a0, and its
// outcome is compared, on the machine, with the outcome the host expects. One emulator run
// does thousands of calls: the program, the code under test and every call's record go into
// our own ROM image (the machine has no other way in), and what comes back over the serial
// port is the calls that did not do what was expected, with everything they left, and how the
// run ended. A longer list is split over as many runs as it needs (code_pieces.h).
//
// On the machine: the ROM's start-up switches the ROM overlay off, turns DMA and interrupts
// off, and copies the driver and the code under test into chip memory at
// kAmigaProgramAddress; the driver (amiga_driver.h) points every exception vector at a report
// of its own, arms a watchdog on the emulated time, fills the unused chip memory with illegal
// instructions, and runs the calls.
#ifndef KORRIN_MACHINES_AMIGA_AMIGA_CALLS_H
#define KORRIN_MACHINES_AMIGA_AMIGA_CALLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "amiga_bus.h"
#include "amiga_driver.h"
#include "code_pieces.h"
#include "machine_call.h"

// A call's state on entry. The registers the record does not give, and the area around %a0,
// come from a fixed pool of pseudo-random words in the ROM: kAmigaPoolWordsPerCall words from
// pool_word on (%d1, %d2, %d4-%d7, %a1-%a6 as longs, then the kAmigaAreaWords words of the
// area), which keeps a record small enough for tens of thousands of calls to a run.
//
// Calls and outcomes take every machine's shape (MachineCall, MachineCallResult), so that one
// comparison serves every machine: of its kCallAreaWords words only the window of
// kAmigaAreaWords around %a0 is the machine's, given and checked; the words outside it are 0 in
// a call's input and must be expected unchanged.
struct AmigaCall {
  int piece = 0;       // the piece of the code under test entered (code_pieces.h)
  uint32_t entry = 0;  // offset in that piece of the first instruction; entered as if by jsr
  uint32_t d0 = 0;
  uint32_t d3 = 0;
  uint8_t ccr = 0;     // X N Z V C in bits 4 to 0
  uint16_t pool_word = 0;
  // A timed run: the call starts 8 + 2 * (delay % 64) cycles after the driver saw a line it may
  // start in begin, with this display on.
  uint8_t delay = 0;
  AmigaDisplay display = {"display off", 0, false};
};

constexpr uint32_t kAmigaPoolWords = 4096;
constexpr uint32_t kAmigaPoolWordsPerCall = 24 + kAmigaAreaWords;

// Everything a call gets, as every machine's call is described: the pool's words filled in.
MachineCall AmigaCallInput(const AmigaCall& call);
// Where %a0 points on entry and %a7 before the return address is pushed, in every call.
uint32_t AmigaA0OnEntry();
uint32_t AmigaA7OnEntry();

// What a call must leave: every register (a[7] after the return) and the area's words; the
// status register's system byte must be kAmigaCallSystemByte, the condition codes are free.
struct AmigaExpectation {
  uint32_t d[8] = {};
  uint32_t a[8] = {};
  std::vector<uint16_t> area;
};

struct AmigaMismatch {
  int call = -1;         // index into the calls
  MachineCallResult result;  // everything it left
};

// A timed call's two beam positions (VHPOSR: the line's low 8 bits, then the colour clock in
// it; BeamClock in amiga_bus.h makes them clocks). Between them: the rest of the first read's
// instruction (a write and a prefetch), the driver's movem.l of 15 registers and rts, the call,
// and the two extension-word fetches of the instruction whose read is the second.
struct AmigaBeam {
  uint16_t before = 0;
  uint16_t after = 0;
};

// The bus sequence (bus_sequence.h) between a timed call's two beam reads, for the call's own
// sequence: AmigaBeam's window. The window's part before the call's first instruction: a run
// of accesses without an idle clock.
std::string TimedWindow(const std::string& call);
std::string TimedWindowBeforeCall();

struct AmigaRun {
  int mismatched_calls = 0;          // every call whose outcome differed
  std::vector<AmigaMismatch> shown;  // the first kAmigaShownMismatches of each emulator run
  std::vector<AmigaBeam> beams;      // a timed run: one per call, in order
};

struct AmigaRunOptions {
  int timeout_seconds = 60;  // per emulator run, wall clock
  // A timed run: every call starts in this scan line (in the display's window) and its beam
  // positions come back; no outcome is checked, and `expected` may be empty.
  int timed_line = 0;
};

// Runs every call, each in the piece of `code` it names; false when a run itself failed (an
// exception, the watchdog, the emulator), with the call that was running. `expected` has one
// entry per call (none in a timed run).
bool RunCallsOnAmiga(const std::vector<CodePiece>& code, const std::vector<AmigaCall>& calls,
                     const std::vector<AmigaExpectation>& expected,
                     const AmigaRunOptions& options, AmigaRun* run, MachineFailure* failure);

// How many calls one emulator run takes, next to code of `code_bytes` bytes; a timed one, only
// those of the ROM.
int AmigaCallsPerRun(uint32_t code_bytes, bool timed);

#endif  // KORRIN_MACHINES_AMIGA_AMIGA_CALLS_H
