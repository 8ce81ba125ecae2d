// Cycles of calls through the jump table of a generated scaler file on the emulated ST: from
// the stub's first instruction to the end of the routine's rts, as the ST's cycle-exact 68000
// counts them with its bus (every access on a 4-cycle boundary). The caller's jsr is not
// included.
#ifndef KORRIN_MACHINES_ATARI_ST_ST_ENTRY_CYCLES_H
#define KORRIN_MACHINES_ATARI_ST_ST_ENTRY_CYCLES_H

#include <cstdint>
#include <string>
#include <vector>

#include "scaler_files.h"
#include "st_calls.h"

struct StEntryCall {
  int file = 0;  // which of the run's files it calls
  int entry_height = 2;
  int stub = 1;  // 1: the first stub, at the entry; 2: the second, at the entry + 8
  uint32_t d0 = 0;
  uint32_t d1 = 0;
  uint32_t d2 = 0;
  uint32_t d3 = 0;
};

// On success `cycles` has one count per call, in order; on failure `error` names the call. Every
// file's calls go into the same emulator runs, each file a piece of their code (code_pieces.h),
// since each start of the emulator costs about as much as a few thousand calls.
bool MeasureEntryCycles(const std::vector<const LoadedScalerFile*>& files,
                        const std::vector<StEntryCall>& calls, std::vector<int>* cycles,
                        std::string* error);
// The calls of one file.
bool MeasureEntryCycles(const LoadedScalerFile& loaded, const std::vector<StEntryCall>& calls,
                        std::vector<int>* cycles, std::string* error);

// One call traced instruction by instruction: where each instruction of the file's code starts,
// and when, in clock cycles from the stub's first instruction; `cycles` as above. Slow: meant for
// finding out where a call spends cycles it was not expected to.
bool TraceEntryCall(const LoadedScalerFile& loaded, const StEntryCall& call,
                    std::vector<StStep>* steps, int* cycles, std::string* error);

#endif  // KORRIN_MACHINES_ATARI_ST_ST_ENTRY_CYCLES_H
