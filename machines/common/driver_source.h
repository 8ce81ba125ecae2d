// The harnesses' drivers: 68000 code of our own, written as assembly templates that take the
// host's layout constants, and assembled once per process.
#ifndef KORRIN_MACHINES_COMMON_DRIVER_SOURCE_H
#define KORRIN_MACHINES_COMMON_DRIVER_SOURCE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "m68k_assembler.h"

// `text` with every {NAME} replaced by the decimal value of NAME: the drivers' templates take
// their layout constants this way, so that the text and the C++ side share one definition of the
// layout (the harness's assembler keeps only labels, so the numbers go into the text instead of
// .equ lines).
std::string FillInTemplate(std::string text,
                           const std::vector<std::pair<std::string, uint32_t>>& values);

// `text` with its line "{NEXT_CALL}" replaced by the head of a driver's loop over its records,
// which every driver's state block shares: at the label next_call, with %a5 at the state block,
// on to the label finished once S_DONE of S_COUNT records have run, else %a6 at the record
// S_CURRENT gives. The template's FillInTemplate gives the three offsets.
std::string WithRecordLoop(std::string text);

struct AssembledDriver {
  bool ok = false;
  std::string error;  // why it did not assemble
  AssembledCode code;
};

// Assembles a driver's source (`name` in the assembler's messages); a harness keeps the result
// for the whole process.
AssembledDriver AssembleDriver(const std::string& source, const char* name);

// The offset of one of the driver's labels, which the host relies on.
uint32_t DriverLabel(const AssembledDriver& driver, const char* name);

#endif  // KORRIN_MACHINES_COMMON_DRIVER_SOURCE_H
