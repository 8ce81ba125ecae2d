// A 68000 to run code in: Unicorn's CPU model of the plain 68000 with 1 MB of memory at
// address 0, one engine reused for many calls. A call enters code the way jsr would, with a
// return address on the stack and the condition codes the caller chose, and ends when the code
// returns to it; every memory write the code makes is logged (and on request every data read,
// in one log with the writes), and a per-instruction hook can watch each instruction executed.
//
// What the model does not check, so the callers must: it runs some instructions the 68000
// lacks (68020 ones such as extb.l and bit fields) without an illegal-instruction trap, and a
// word access at an odd address does not raise an address error. Assembling with -m68000 keeps
// the former out; the access log shows the latter.
#ifndef KORRIN_M68K_M68K_MACHINE_H
#define KORRIN_M68K_M68K_MACHINE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct uc_struct;

constexpr uint32_t kM68kMemorySize = 0x100000;
// Where a call returns to: the stack holds this return address, and nothing is ever placed
// here. Its upper word is not zero, so a return that popped only 16 bits would miss it.
constexpr uint32_t kM68kReturnAddress = 0x000ff000;

struct M68kRegisters {
  uint32_t d[8] = {};
  uint32_t a[8] = {};  // a[7] is the stack pointer
  uint32_t sr = 0;     // the status register. On entry its system byte 0 runs the code in user
                       // mode, and its low five bits are the condition codes the code starts
                       // from (kM68kCcrX ... kM68kCcrC). Read back after a call, only its
                       // system byte is right: Unicorn leaves the condition codes out of it.
  uint32_t pc = 0;
};

// The condition codes, as they stand in the low byte of %sr.
constexpr uint32_t kM68kCcrC = 0x01;  // carry
constexpr uint32_t kM68kCcrV = 0x02;  // overflow
constexpr uint32_t kM68kCcrZ = 0x04;  // zero
constexpr uint32_t kM68kCcrN = 0x08;  // negative
constexpr uint32_t kM68kCcrX = 0x10;  // extend
constexpr uint32_t kM68kCcrMask = 0x1f;

// "X=1 N=0 Z=1 V=0 C=0 (0x14)", for messages.
std::string DescribeCcr(uint32_t ccr);

struct M68kWrite {
  uint32_t address;
  uint32_t size;   // 1, 2 or 4 bytes
  uint32_t value;  // as written, right-aligned
};

// One data access of the code, in the order the code made them. Instruction fetches are not data
// reads: Unicorn reports neither the opcode words nor their extension words (immediates,
// displacements) through its read hook.
enum class M68kAccessKind { kRead, kWrite };

struct M68kAccess {
  M68kAccessKind kind;
  uint32_t address;
  uint32_t size;   // 1, 2 or 4 bytes
  uint32_t value;  // writes: as written, right-aligned; reads: 0
};

// Called before each instruction executes, with its address and the kM68kInstructionWords
// words from there: as many as the longest 68000 instruction has. The model does not say how
// long the instruction is; its first word does.
constexpr int kM68kInstructionWords = 5;
using M68kInstructionHook = std::function<void(uint32_t address, const uint16_t* words)>;

struct M68kImage {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

struct M68kMachine {
  uc_struct* uc = nullptr;
  std::vector<M68kImage> images;   // what LoadImage placed; restored if a call overwrites it
  std::vector<M68kWrite> writes;   // the writes of the current call
  std::vector<M68kAccess> accesses;  // its reads and writes, when log_reads is set
  int exception = -1;              // the exception vector number a call ended in, or -1
  M68kInstructionHook on_instruction;
  // Set before OpenMachine when most calls will watch their instructions: the code hook then
  // stays in place for good, instead of being added per call, which costs a flush of every
  // translated block each time.
  bool trace_instructions = false;
  // Set before OpenMachine to log data reads too (M68kCallResult::accesses). Off, the engine
  // has no read hook at all, which keeps calls that only count writes as fast as before.
  bool log_reads = false;
};

bool OpenMachine(M68kMachine* machine, std::string* error);
void CloseMachine(M68kMachine* machine);

// Places code (or any lasting contents) in memory.
bool LoadImage(M68kMachine* machine, uint32_t address, const std::vector<uint8_t>& bytes,
               std::string* error);
// Drops every image placed so far and places this one instead, with the model's translations of
// the old code dropped too: new code at an address that ran other code before.
bool ReplaceImages(M68kMachine* machine, uint32_t address, const std::vector<uint8_t>& bytes,
                   std::string* error);
// Plain memory access from outside the CPU; not logged as writes.
bool WriteMemory(M68kMachine* machine, uint32_t address, const void* bytes, uint32_t size);
bool ReadMemory(M68kMachine* machine, uint32_t address, void* bytes, uint32_t size);

struct M68kCall {
  uint32_t entry = 0;       // where execution starts
  M68kRegisters registers;  // on entry; a[7] is the stack pointer before the return address is
                            // pushed; sr carries the incoming condition codes; pc is ignored
  uint64_t max_instructions = 100000;
  M68kInstructionHook on_instruction;  // optional
};

struct M68kCallResult {
  bool returned = false;        // the code came back to the return address through the stack
  std::string fault;            // why not: an exception, an emulator error, too many steps
  M68kRegisters registers;      // on return (or where it stopped)
  std::vector<M68kWrite> writes;  // every write the code made, in order
  std::vector<M68kAccess> accesses;  // with log_reads: every data read and write, in order
};

M68kCallResult CallSubroutine(M68kMachine* machine, const M68kCall& call);

#endif  // KORRIN_M68K_M68K_MACHINE_H
