// Calls of position-independent 68000 code run on the emulated Atari ST: each call enters the
// code at an offset with the given registers, condition codes and memory around %a0, and
// comes back with everything it left there. One emulator run does thousands of calls (see
// st_driver.h); a longer list is split over as many runs as it needs.
#ifndef KORRIN_ATARI_ST_ST_CALLS_H
#define KORRIN_ATARI_ST_ST_CALLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "st_driver.h"

struct StCall {
  uint32_t entry = 0;          // offset in the code of the first instruction; entered as if
                               // by jsr, the call ends with the rts that returns from it
  uint32_t d[8] = {};
  uint32_t a[7] = {};          // a[0] is not used: %a0 points at word kStWordsBeforeA0 of the
                               // call's area
  uint8_t ccr = 0;             // the condition codes on entry (X N Z V C in bits 4 to 0)
  std::vector<uint16_t> area;  // kStAreaWords words around %a0 on entry; empty for all zero
};

// One instruction as a traced run saw it start.
struct StStep {
  uint32_t offset;  // in the code under test
  int clock;        // clock cycles since the call's first instruction started
};

struct StCallResult {
  uint32_t d[8] = {};
  uint32_t a[8] = {};            // a[7]: the stack pointer after the return
  uint32_t a0_on_entry = 0;      // the address the call got in %a0
  uint32_t a7_on_entry = 0;      // the stack pointer before the return address was pushed
  uint16_t sr_on_entry = 0;      // the status register at entry and after the return
  uint16_t sr = 0;
  std::vector<uint16_t> area;    // the area's words after the return
  int cycles = -1;               // measured runs only: clock cycles from the first
                                 // instruction to the end of the rts, as the ST's
                                 // cycle-exact 68000 counts them
  std::vector<StStep> trace;     // traced runs only: every instruction of the code under test
                                 // the call ran, in order
};

struct StRunOptions {
  // Counts each call's cycles (the emulator's debugger reads its cycle counter at the entry
  // and the return of every call, which makes a run slower).
  bool measure_cycles = false;
  // Also logs where each instruction of the code under test starts, and when (implies
  // measure_cycles; much slower again, and at most kStTraceSteps instructions a run: meant for
  // looking into a call or two).
  bool trace_instructions = false;
  int timeout_seconds = 30;    // per emulator run, wall clock
};

struct StFailure {
  int call = -1;        // the index of the call that was running, or -1
  std::string message;  // what went wrong, with the emulator's own words where it has them
};

constexpr uint32_t kStTraceSteps = 8192;

// Runs every call; on success `results` has one entry per call, in order.
bool RunCallsOnSt(const AssembledCode& code, const std::vector<StCall>& calls,
                  const StRunOptions& options, std::vector<StCallResult>* results,
                  StFailure* failure);

// How many calls one emulator run takes, next to code of `code_bytes` bytes.
int CallsPerRun(uint32_t code_bytes);

#endif  // KORRIN_ATARI_ST_ST_CALLS_H
