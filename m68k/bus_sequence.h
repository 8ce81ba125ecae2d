// The order of an instruction's bus cycles and idle clocks, and what it costs on two buses: one
// with zero wait states, where the clocks simply add up, and the Atari ST's, where the 68000
// shares the memory with the video in 4-clock slots, so that every bus access starts on a
// multiple of 4 clocks and idle clocks that leave it off one cost a wait.
//
// A sequence is written as the MC68000's published bus-cycle tables write it: tokens separated
// by blanks, "n" for 2 idle clocks and "nn" for 4, and a token for each bus access of 4 clocks:
// "np" an instruction prefetch, "nr"/"nR" a data read, "nw"/"nW" a data write, "ns"/"nS" a stack
// push, "nu"/"nU" a stack pop (the capital letter is the high word of a long).
#ifndef KORRIN_M68K_BUS_SEQUENCE_H
#define KORRIN_M68K_BUS_SEQUENCE_H

#include <vector>

struct BusSequenceCount {
  bool ok = false;  // false for a malformed sequence
  int cycles = 0;   // with zero wait states
  int reads = 0;    // prefetches, data reads and pops
  int writes = 0;   // data writes and pushes
};

BusSequenceCount CountBusSequence(const char* sequence);

// The clock at which a sequence that starts at `clock` ends on the ST's bus: each access waits
// for the next multiple of 4. -1 for a malformed sequence.
int RunOnStBus(int clock, const char* sequence);

// A sequence's steps in order, for a bus of another timing. False for a malformed sequence.
enum class BusStep { kIdle2, kIdle4, kRead, kWrite };
bool ParseBusSequence(const char* sequence, std::vector<BusStep>* steps);

#endif  // KORRIN_M68K_BUS_SEQUENCE_H
