// Calls of generated code through a jump-table stub, in the 68000 model, compared with their
// expected effect: every register, every word of the buffer and of the guard areas around it,
// every write and every read the code made. The code need not be a whole file: the mutation
// checks load many copies of routines and stubs and call them by their offsets.
#ifndef KORRIN_TESTS_TARGET_SCALER_CALLS_H
#define KORRIN_TESTS_TARGET_SCALER_CALLS_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "expected_effect.h"
#include "m68k_machine.h"
#include "source_patterns.h"

struct ScalerMachine {
  M68kMachine machine;
  ScalerKind kind = ScalerKind::kOpaque;
  std::string name;  // the file the code comes from, for messages
};

// The largest code the machine takes: it is loaded below the buffer and the stack.
constexpr uint32_t kMostScalerCodeBytes = 0xc0000;

// A fresh model, logging reads, with `code` loaded; `name` heads every message.
bool OpenScalerMachine(ScalerKind kind, const std::string& name, const std::vector<uint8_t>& code,
                       ScalerMachine* scaler, std::string* error);
// Other code in place of what was loaded.
bool ReplaceScalerCode(ScalerMachine* scaler, const std::vector<uint8_t>& code,
                       std::string* error);
void CloseScalerMachine(ScalerMachine* scaler);

// The inputs of one call: the pattern's bits in %d0 and %d3, random OR and AND words (upper
// halves included), random other registers, a random buffer, and the incoming condition codes.
struct PreparedCall {
  M68kCall call;
  std::vector<uint16_t> buffer;  // the guard words, the buffer's words, the guard words
};

PreparedCall PrepareCall(uint32_t stub_offset, const SourcePattern& pattern, uint32_t ccr,
                         std::mt19937& random);

// What a call did: the model's result and the buffer and guard words afterwards.
struct CallOutcome {
  M68kCallResult result;
  std::vector<uint16_t> buffer;
};

CallOutcome RunPreparedCall(ScalerMachine* scaler, const PreparedCall& prepared);

// The first difference between two outcomes of the same inputs (registers, words, accesses), or
// "" when there is none.
std::string CompareOutcomes(const CallOutcome& a, const CallOutcome& b);

// Calls the entry of `entry_height` through `stub`, found at `stub_offset` in the loaded code.
// Returns "" when everything is as expected, else a message naming the file, entry, routine,
// stub, pattern, incoming condition codes and the first difference.
std::string CheckCall(ScalerMachine* scaler, int entry_height, Stub stub, uint32_t stub_offset,
                      const SourcePattern& pattern, uint32_t ccr, std::mt19937& random);

// The calls of one stub of one entry: every pattern once, each from its incoming condition codes
// (incoming_flags.h), with the other inputs seeded by the kind, entry and stub, so that every
// run of the checks (and of the mutation checks) makes the same calls.
struct StubVerdict {
  int calls = 0;
  int failed_calls = 0;
  std::string first_failure;
};

StubVerdict CheckStub(ScalerMachine* scaler, int entry_height, Stub stub, uint32_t stub_offset,
                      bool stop_at_first_failure);

// The seed of one stub's inputs.
uint32_t StubSeed(ScalerKind kind, int entry_height, Stub stub);

// The patterns every entry of a kind is called with, made once: the opaque patterns, or the
// transparent ones followed by the single-bit masks.
const std::vector<SourcePattern>& PatternsOf(ScalerKind kind);

#endif  // KORRIN_TESTS_TARGET_SCALER_CALLS_H
