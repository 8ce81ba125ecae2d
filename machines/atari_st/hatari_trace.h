// The exceptions Hatari traces: with "--trace cpu_exception" it lists every exception the
// program raises, with its vector and pc.
#ifndef KORRIN_MACHINES_ATARI_ST_HATARI_TRACE_H
#define KORRIN_MACHINES_ATARI_ST_HATARI_TRACE_H

#include <cstdint>
#include <string>

struct TracedException {
  int vector = 0;
  uint32_t pc = 0;     // where it was raised; for a bus or address error, like the pc the 68000
                       // stacks, a word or two into the instruction
  uint32_t fault = 0;  // the address a bus or address error accessed
};

// From the emulator's exception trace ("cpu exception <vector> currpc <pc> ... fault_e3
// <address> ..."); false when it traced none.
bool FirstTracedException(const std::string& output, TracedException* exception);

#endif  // KORRIN_MACHINES_ATARI_ST_HATARI_TRACE_H
