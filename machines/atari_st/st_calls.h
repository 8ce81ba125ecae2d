// Calls of position-independent 68000 code run on the emulated Atari ST (machine_call.h): each
// call enters the code at an offset with the given registers, condition codes and memory around
// %a0, and comes back with everything it left there. One emulator run does thousands of calls
// (see st_driver.h); a longer list is split over as many runs as it needs (code_pieces.h).
#ifndef KORRIN_MACHINES_ATARI_ST_ST_CALLS_H
#define KORRIN_MACHINES_ATARI_ST_ST_CALLS_H

#include <cstdint>
#include <vector>

#include "code_pieces.h"
#include "machine_call.h"

// One instruction as a traced run saw it start.
struct StStep {
  uint32_t offset;  // in the piece of the code under test the call entered
  int clock;        // clock cycles since the call's first instruction started
};

struct StCallResult {
  MachineCallResult outcome;
  int cycles = -1;            // measured runs only: clock cycles from the first instruction to
                              // the end of the rts, as the ST's cycle-exact 68000 counts them
  std::vector<StStep> trace;  // traced runs only: every instruction of the code under test the
                              // call ran, in order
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

constexpr uint32_t kStTraceSteps = 8192;

// Runs every call, each in the piece of `code` it names; on success `results` has one entry per
// call, in order. On failure it has the results of the runs that finished before the one that
// failed: the calls before that run's first.
bool RunCallsOnSt(const std::vector<CodePiece>& code, const std::vector<MachineCall>& calls,
                  const StRunOptions& options, std::vector<StCallResult>* results,
                  MachineFailure* failure);

// How many calls one emulator run takes, next to code of `code_bytes` bytes.
int StCallsPerRun(uint32_t code_bytes);

#endif  // KORRIN_MACHINES_ATARI_ST_ST_CALLS_H
