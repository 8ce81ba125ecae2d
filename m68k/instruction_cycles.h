// Clock cycles of 68000 instructions at zero wait states, for code other than the scalers (the
// unpacker of the packed tables): Motorola's MC68000 tables of effective-address, move, standard,
// immediate, single-operand, shift, bit, branch and miscellaneous instruction times. The scalers'
// own instructions, with their bus cycles, are m68k_timing.h's; this covers the forms the
// unpacker runs and says so (-1) for any other, so that a count never silently leaves one out.
#ifndef KORRIN_M68K_INSTRUCTION_CYCLES_H
#define KORRIN_M68K_INSTRUCTION_CYCLES_H

#include <cstdint>
#include <string>

struct InstructionCycles {
  int cycles;            // -1: a form this table does not cover
  bool upper_bound;      // the time depends on data the words do not show (divu, bset Dn, scc):
                         // cycles is the manual's largest
  int bytes;             // the instruction's length
};

// The instruction whose words start at `words` (five, as the model's instruction hook gives
// them), executed at `address`, the next one executed at `next`: a branch or dbra is taken when
// `next` is not the instruction after it.
InstructionCycles CyclesOf(const uint16_t* words, uint32_t address, uint32_t next);

#endif  // KORRIN_M68K_INSTRUCTION_CYCLES_H
