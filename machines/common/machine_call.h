// A call of position-independent 68000 code on an emulated machine, and what it left behind:
// the records every machine's harness takes and gives back, so that one comparison serves every
// machine. Each call enters the code at an offset with the given registers, condition codes and
// memory around %a0, as if by jsr, and ends with the rts that returns from it.
#ifndef KORRIN_MACHINES_COMMON_MACHINE_CALL_H
#define KORRIN_MACHINES_COMMON_MACHINE_CALL_H

#include <cstdint>
#include <string>
#include <vector>

// Words of the memory area around %a0 that a call is given and whose words after it are
// compared: guard words before it, then the words from %a0 on (the ones a call may write and
// guard words after them). A machine may give and check a window of it only (the Amiga does);
// the words outside that window are then 0 in a call's input and come back unchanged.
constexpr int kCallWordsBeforeA0 = 64;
constexpr int kCallWordsFromA0 = 128;
constexpr int kCallAreaWords = kCallWordsBeforeA0 + kCallWordsFromA0;

struct MachineCall {
  int piece = 0;               // the piece of the code under test entered (code_pieces.h)
  uint32_t entry = 0;          // offset in that piece of the first instruction
  uint32_t d[8] = {};
  uint32_t a[7] = {};          // a[0] is not used: %a0 points at word kCallWordsBeforeA0 of the
                               // call's area
  uint8_t ccr = 0;             // the condition codes on entry (X N Z V C in bits 4 to 0)
  std::vector<uint16_t> area;  // kCallAreaWords words around %a0 on entry; empty for all zero
};

struct MachineCallResult {
  uint32_t d[8] = {};
  uint32_t a[8] = {};            // a[7]: the stack pointer after the return
  uint32_t a0_on_entry = 0;      // the address the call got in %a0
  uint32_t a7_on_entry = 0;      // the stack pointer before the return address was pushed
  uint16_t sr_on_entry = 0;      // the status register at entry and after the return
  uint16_t sr = 0;
  std::vector<uint16_t> area;    // the area's kCallAreaWords words after the return
};

// Why a machine run gave no results.
struct MachineFailure {
  int call = -1;        // the index of the call that was running, or -1
  std::string message;  // what went wrong, with the emulator's own words where it has them
};

#endif  // KORRIN_MACHINES_COMMON_MACHINE_CALL_H
