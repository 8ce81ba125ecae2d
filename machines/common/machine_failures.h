// A failed machine run in words, whichever machine ran it: the exception a 68000 raised, the
// nearest label to an address in the image of the run, and the emulator's own warnings and
// errors.
#ifndef KORRIN_MACHINES_COMMON_MACHINE_FAILURES_H
#define KORRIN_MACHINES_COMMON_MACHINE_FAILURES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// "address error (vector 3)", "TRAP #1 (vector 33)", ...
std::string DescribeException(int vector);

// "label" or "label+0x12": the last label at or before `offset`; "" when there is none.
std::string NearestLabel(const std::map<std::string, uint32_t>& symbols, uint32_t offset);

// A part of a run's image with labels of its own: the driver, a piece of the code under test.
struct ImageRegion {
  std::string name;   // "the driver", "the code under test", a file's path
  uint32_t address;   // where it starts in the machine's memory
  uint32_t bytes;
  const std::map<std::string, uint32_t>* symbols;  // offsets from `address`
};

// An address for messages, with the nearest label of the region it lies in, if any:
// "0x00012344 (__scale046+0x1a in the code under test)".
std::string DescribeAddress(uint32_t address, const std::vector<ImageRegion>& regions);

// The emulator's WARN, ERROR and FATAL lines, each on a line of its own, indented; "" if none.
std::string EmulatorComplaints(const std::string& output);

#endif  // KORRIN_MACHINES_COMMON_MACHINE_FAILURES_H
