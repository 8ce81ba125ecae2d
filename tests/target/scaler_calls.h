// One call of a generated routine through a jump-table stub, in the 68000 model, compared
// with its expected effect: every register, every word of the buffer and of the guard areas
// around it, and every write the code made.
#ifndef KORRIN_TESTS_TARGET_SCALER_CALLS_H
#define KORRIN_TESTS_TARGET_SCALER_CALLS_H

#include <cstdint>
#include <random>
#include <string>

#include "expected_effect.h"
#include "m68k_machine.h"
#include "target_files.h"
#include "source_patterns.h"

struct ScalerMachine {
  M68kMachine machine;
  const LoadedScalerFile* loaded = nullptr;
};

// Loads the file's code into a fresh model.
bool OpenScalerMachine(const LoadedScalerFile& loaded, ScalerMachine* scaler, std::string* error);
void CloseScalerMachine(ScalerMachine* scaler);

// Calls the entry of `entry_height` through `stub` with the pattern's bits, random OR and AND
// words (upper halves included), random other registers and a random buffer. Returns "" when
// everything is as expected, else a message naming the file, entry, stub, pattern and the
// first difference.
std::string CheckCall(ScalerMachine* scaler, int entry_height, Stub stub,
                      const SourcePattern& pattern, std::mt19937& random);

#endif  // KORRIN_TESTS_TARGET_SCALER_CALLS_H
