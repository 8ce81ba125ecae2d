// Clock cycles and bus accesses of the instructions the generated scalers execute, on a plain
// MC68000, as Motorola's user's manual gives them (effective-address time included), and the
// order of each one's bus cycles and idle clocks (bus_sequence.h), from which its time on a bus
// with other timing follows: on the Atari ST's, every access starts on a multiple of 4 clocks.
// The bus accesses are also what wait states and DMA contention act on: each read or write of
// a word costs one bus cycle of 4 clocks, instruction fetches included.
#ifndef KORRIN_M68K_M68K_TIMING_H
#define KORRIN_M68K_M68K_TIMING_H

#include <cstdint>

struct InstructionTiming {
  int cycles;  // with zero wait states; -1: an instruction the scalers never contain
  int reads;   // bus read cycles, instruction fetches included
  int writes;  // bus write cycles
  const char* bus = nullptr;   // the bus cycles in order, e.g. "np np n"; the same cycles,
                               // reads and writes
  const char* form = nullptr;  // the instruction's form, for messages: "btst #b,%dN"
};

// The timing of the instruction whose first word is `opcode`. `branch_taken` matters only for
// the conditional branches (short: 10 cycles taken, 8 not; long: 10 taken, 12 not). An instruction that the scalers never
// contain gets cycles -1, so that a count never silently leaves one out.
InstructionTiming TimingOf(uint16_t opcode, bool branch_taken);

// True for Bcc.s other than bra.s: the instructions whose time depends on the branch.
bool IsConditionalShortBranch(uint16_t opcode);

// True for Bcc.w other than bra.w (10 cycles taken, 12 not: the displacement word is fetched
// past).
bool IsConditionalLongBranch(uint16_t opcode);

// The bytes of a conditional branch (2 short, 4 long): where it goes on when not taken. 0 for
// any other instruction.
int ConditionalBranchBytes(uint16_t opcode);

#endif  // KORRIN_M68K_M68K_TIMING_H
