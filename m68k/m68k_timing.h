// Clock cycles and bus accesses of the instructions the generated scalers execute, on a plain
// MC68000 with zero wait states, as Motorola's user's manual gives them (effective-address time
// included). The bus accesses are what wait states and DMA contention act on: each read or write
// of a word costs one bus cycle of 4 clocks, instruction fetches included.
#ifndef KORRIN_M68K_M68K_TIMING_H
#define KORRIN_M68K_M68K_TIMING_H

#include <cstdint>

struct InstructionTiming {
  int cycles;  // -1: an instruction the scalers never contain
  int reads;   // bus read cycles, instruction fetches included
  int writes;  // bus write cycles
};

// The timing of the instruction whose first word is `opcode`. `branch_taken` matters only for
// the conditional short branches (10 cycles taken, 8 not). An instruction that the scalers never
// contain gets cycles -1, so that a count never silently leaves one out.
InstructionTiming TimingOf(uint16_t opcode, bool branch_taken);

inline int InstructionCycles(uint16_t opcode, bool branch_taken) {
  return TimingOf(opcode, branch_taken).cycles;
}

// True for Bcc.s other than bra.s: the instructions whose time depends on the branch.
bool IsConditionalShortBranch(uint16_t opcode);

#endif  // KORRIN_M68K_M68K_TIMING_H
