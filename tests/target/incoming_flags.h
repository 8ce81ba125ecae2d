// The condition codes each call of the target checks starts from.
//
// The convention promises nothing about the flags a caller leaves, so the code must do the same
// whatever they are; a fault that reads them (a branch on a flag the test before it did not set,
// a rotation through X) shows only under some of them.
//
// Where they can reach a decision: the stubs' set-ups adda and nop change no flag, and in a
// routine only btst (which sets Z alone), the branches and the skip path's adda leave N, V, C and
// X as they were, while tst, or and and set N and Z and clear V and C, and the stubs' shifts and
// swap set N, Z, V and C. So the caller's N, V and C reach a branch only in a routine that begins
// with btst (a clipped one, entered through its first stub) and, in the transparent code, on
// through every run skipped after it; X reaches only the stubs' shifts. At such a branch Z comes
// from the data and the rest from the caller: a wrong condition (ble for beq, bgt for bne, bls,
// bhi, ...) shows once a pattern that leaves Z clear there runs under the right N ^ V or C, and a
// shift through X (roxr for lsr) once X is set.
//
// Hence the order below. Every run of 32 consecutive patterns takes all 32 values, so every entry
// and stub sees each of them with several patterns; the order moves on from entry to entry, so a
// pattern meets other values at other entries. And the patterns 2m and 2m + 1 run under values
// that differ in N and C alone: of the two, one has N ^ V set and one has C set (maybe the same
// one). The transparent patterns that carry the caller's flags furthest, a mask of a single bit
// (every run before it skipped), come as such pairs with the colour bit set (source_patterns.h).
// The mutation checks hold this to account: ble for beq and bgt for bne after btst in every
// routine (after every btst, with KORRIN_MUTATION_EVERY_SITE=1), and roxr for every stub's lsr,
// must each fail some call.
#ifndef KORRIN_TESTS_TARGET_INCOMING_FLAGS_H
#define KORRIN_TESTS_TARGET_INCOMING_FLAGS_H

#include <cstdint>

#include "expected_effect.h"

// The condition codes (the low five bits of %sr) of the call of the pattern with this index.
uint32_t IncomingCcr(int entry_height, Stub stub, int pattern_index);

#endif  // KORRIN_TESTS_TARGET_INCOMING_FLAGS_H
