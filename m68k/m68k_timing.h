// Clock cycles of the instructions the generated scalers execute, on a plain MC68000 with zero
// wait states, as Motorola's user's manual gives them (effective-address time included).
#ifndef KORRIN_M68K_M68K_TIMING_H
#define KORRIN_M68K_M68K_TIMING_H

#include <cstdint>

// Cycles of the instruction whose first word is `opcode`. `branch_taken` matters only for the
// conditional short branches (10 taken, 8 not). Returns -1 for an instruction that the scalers
// never contain, so that a count never silently leaves one out.
int InstructionCycles(uint16_t opcode, bool branch_taken);

// True for Bcc.s other than bra.s: the instructions whose time depends on the branch.
bool IsConditionalShortBranch(uint16_t opcode);

#endif  // KORRIN_M68K_M68K_TIMING_H
