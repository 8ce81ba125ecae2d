// A failed machine run in words: the first exception the emulator traced, the nearest label
// to an address, and the emulator's own warnings and errors.
#ifndef KORRIN_ATARI_ST_ST_FAILURES_H
#define KORRIN_ATARI_ST_ST_FAILURES_H

#include <cstdint>
#include <map>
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

// "address error (vector 3)", "TRAP #1 (vector 33)", ...
std::string DescribeException(int vector);

// "label" or "label+0x12": the last label at or before `offset`; "" when there is none.
std::string NearestLabel(const std::map<std::string, uint32_t>& symbols, uint32_t offset);

// The emulator's WARN, ERROR and FATAL lines, each on a line of its own, indented; "" if none.
std::string EmulatorComplaints(const std::string& output);

#endif  // KORRIN_ATARI_ST_ST_FAILURES_H
