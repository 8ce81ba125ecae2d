// The packed scalers on the 68000 model: the unpacker and a table assembled as korrin-scaler-pack
// writes them (the library's own writers, into memory), the unpacker called with an output
// address, and what it wrote read back.
#ifndef KORRIN_M68K_PACKED_SCALERS_H
#define KORRIN_M68K_PACKED_SCALERS_H

#include <cstdint>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "m68k_machine.h"
#include "packed_table.h"

// The unpacker of a layout and the table of a file, assembled as one image.
struct PackedImage {
  bool ok = false;
  std::string error;
  PackedTable packed;
  AssembledCode code;
  uint32_t unpacker = 0;  // offset of KorrinUnpackScalers in the image
  uint32_t table = 0;     // offset of the packed table
  int unpacker_bytes = 0;  // the unpacker's code and templates
};

// Made once per kind and layout and kept.
const PackedImage& PackedImageOf(ScalerKind kind, ScalerLayout layout);

// Where the image, the stack and the memory to unpack into lie in the model.
constexpr uint32_t kPackedImageAddress = 0x1000;
constexpr uint32_t kUnpackStackTop = 0xfe000;

struct UnpackOutcome {
  bool returned = false;
  std::string fault;
  uint32_t jump_table = 0;         // %a0 on return: the jump table's address, 0 when refused
  std::vector<uint8_t> code;       // the unpacked_bytes from the base, as the unpacker left them
  std::string stray_write;         // the first write outside the code and the stack, if any
  bool wrote_code = false;         // it wrote into the memory it was given
  uint32_t stack_bytes = 0;        // how far below the stack pointer it wrote
  uint64_t instructions = 0;
  std::string registers_changed;   // a register it should have kept, if any
  uint64_t cycles = 0;             // at zero wait states, from the 68000's instruction times
  uint64_t bounded = 0;            // instructions timed at the manual's largest (divu, scc, ...)
  std::string untimed;             // the first instruction without a time, if any
};

// A machine with the image loaded, for several runs.
struct UnpackMachine {
  M68kMachine machine;
  const PackedImage* image = nullptr;
};

bool OpenUnpackMachine(const PackedImage& image, UnpackMachine* unpack, std::string* error);
void CloseUnpackMachine(UnpackMachine* unpack);

// How a run goes: the table at the image's table (the packed one when empty); with `timed` every
// instruction is timed (and the model's translations dropped for it, which costs most of a short
// run); with `code_read` the memory from the base is first filled with a pattern and read back
// after. A run expected to be refused leaves both out: its writes still show whether it wrote
// into the memory it was given.
struct UnpackOptions {
  std::vector<uint8_t> table;
  bool timed = false;
  bool code_read = true;
  M68kInstructionHook on_instruction;  // with `timed`: sees every instruction too
  uint32_t table_address = 0;          // the table copied here instead (any address), if not 0
  uint32_t memory_bytes = 0;           // the bytes of memory the unpacker is told it has (%d1),
                                       // if not 0; else the table's unpacked bytes
};

UnpackOutcome RunUnpacker(UnpackMachine* unpack, uint32_t base, const UnpackOptions& options = {});

#endif  // KORRIN_M68K_PACKED_SCALERS_H
