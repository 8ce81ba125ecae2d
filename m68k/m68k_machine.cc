#include "m68k_machine.h"

#include <unicorn/unicorn.h>

#include <cstdio>

#include "hex.h"

namespace {

// Register order of the batch calls: d0-d7, a0-a7, sr is written on its own (see below).
const int kDataAndAddressRegisters[16] = {
    UC_M68K_REG_D0, UC_M68K_REG_D1, UC_M68K_REG_D2, UC_M68K_REG_D3,
    UC_M68K_REG_D4, UC_M68K_REG_D5, UC_M68K_REG_D6, UC_M68K_REG_D7,
    UC_M68K_REG_A0, UC_M68K_REG_A1, UC_M68K_REG_A2, UC_M68K_REG_A3,
    UC_M68K_REG_A4, UC_M68K_REG_A5, UC_M68K_REG_A6, UC_M68K_REG_A7};

const char* ExceptionName(int vector) {
  switch (vector) {
    case 2: return "bus error";
    case 3: return "address error";
    case 4: return "illegal instruction";
    case 5: return "division by zero";
    case 8: return "privilege violation";
    case 10: return "line 1010 emulator";
    case 11: return "line 1111 emulator";
    default: return vector >= 32 && vector < 48 ? "trap" : "exception";
  }
}

void OnWrite(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t value, void* data) {
  auto* machine = static_cast<M68kMachine*>(data);
  uint32_t mask = size >= 4 ? 0xffffffffu : (1u << (8 * size)) - 1;
  const M68kWrite write{static_cast<uint32_t>(address), static_cast<uint32_t>(size),
                        static_cast<uint32_t>(value) & mask};
  machine->writes.push_back(write);
  if (machine->log_reads) {
    machine->accesses.push_back(
        M68kAccess{M68kAccessKind::kWrite, write.address, write.size, write.value});
  }
}

// Called before the read, so the value is not known yet; the code's data reads only, never its
// instruction fetches.
void OnRead(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* data) {
  auto* machine = static_cast<M68kMachine*>(data);
  machine->accesses.push_back(M68kAccess{M68kAccessKind::kRead, static_cast<uint32_t>(address),
                                         static_cast<uint32_t>(size), 0});
}

// An exception would enter a handler through the vector table; a call stops there instead.
void OnException(uc_engine* uc, uint32_t vector, void* data) {
  static_cast<M68kMachine*>(data)->exception = static_cast<int>(vector);
  uc_emu_stop(uc);
}

// The size Unicorn passes is not the instruction's length (it is 2 for every instruction), so
// the hook gets the longest instruction's worth of words.
void OnInstruction(uc_engine* uc, uint64_t address, uint32_t, void* data) {
  auto* machine = static_cast<M68kMachine*>(data);
  if (!machine->on_instruction) return;
  uint8_t bytes[2 * kM68kInstructionWords] = {};
  uint16_t words[kM68kInstructionWords] = {};
  if (address + sizeof bytes <= kM68kMemorySize) uc_mem_read(uc, address, bytes, sizeof bytes);
  for (int i = 0; i < kM68kInstructionWords; ++i) {
    words[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  machine->on_instruction(static_cast<uint32_t>(address), words);
}

bool Failed(uc_err status, const char* what, std::string* error) {
  if (status == UC_ERR_OK) return false;
  *error = std::string(what) + ": " + uc_strerror(status);
  return true;
}

// A fresh engine with the memory mapped, the hooks set and every image in place.
bool StartEngine(M68kMachine* machine, std::string* error) {
  uc_engine* uc = nullptr;
  if (Failed(uc_open(UC_ARCH_M68K, UC_MODE_BIG_ENDIAN, &uc), "uc_open", error)) return false;
  machine->uc = uc;
  if (Failed(uc_ctl_set_cpu_model(uc, UC_CPU_M68K_M68000), "selecting the 68000 model", error) ||
      Failed(uc_mem_map(uc, 0, kM68kMemorySize, UC_PROT_ALL), "uc_mem_map", error)) {
    return false;
  }
  uc_hook hook;
  if (Failed(uc_hook_add(uc, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(OnWrite), machine,
                         1, 0),
             "adding the write hook", error) ||
      Failed(uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(OnException), machine,
                         1, 0),
             "adding the exception hook", error)) {
    return false;
  }
  if (machine->log_reads &&
      Failed(uc_hook_add(uc, &hook, UC_HOOK_MEM_READ, reinterpret_cast<void*>(OnRead), machine, 1,
                         0),
             "adding the read hook", error)) {
    return false;
  }
  if (machine->trace_instructions &&
      Failed(uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnInstruction), machine,
                         1, 0),
             "adding the code hook", error)) {
    return false;
  }
  for (const M68kImage& image : machine->images) {
    if (Failed(uc_mem_write(uc, image.address, image.bytes.data(), image.bytes.size()),
               "writing an image", error)) {
      return false;
    }
  }
  return true;
}

void StopEngine(M68kMachine* machine) {
  if (machine->uc != nullptr) uc_close(machine->uc);
  machine->uc = nullptr;
}

bool HitsImage(const M68kMachine& machine, const M68kWrite& write) {
  for (const M68kImage& image : machine.images) {
    if (write.address + write.size > image.address &&
        write.address < image.address + image.bytes.size()) {
      return true;
    }
  }
  return false;
}

void ReadRegisters(uc_engine* uc, M68kRegisters* registers) {
  void* values[16];
  for (int i = 0; i < 8; ++i) values[i] = &registers->d[i];
  for (int i = 0; i < 8; ++i) values[8 + i] = &registers->a[i];
  uc_reg_read_batch(uc, const_cast<int*>(kDataAndAddressRegisters), values, 16);
  uc_reg_read(uc, UC_M68K_REG_SR, &registers->sr);
  uc_reg_read(uc, UC_M68K_REG_PC, &registers->pc);
}

}  // namespace

std::string DescribeCcr(uint32_t ccr) {
  std::string text;
  const char* names = "XNZVC";
  for (int i = 0; i < 5; ++i) {
    text += std::string(i == 0 ? "" : " ") + names[i] + "=" + ((ccr >> (4 - i)) & 1u ? "1" : "0");
  }
  return text + " (" + Hex(ccr & kM68kCcrMask, 2) + ")";
}

bool OpenMachine(M68kMachine* machine, std::string* error) {
  CloseMachine(machine);
  machine->images.clear();
  return StartEngine(machine, error);
}

void CloseMachine(M68kMachine* machine) { StopEngine(machine); }

bool LoadImage(M68kMachine* machine, uint32_t address, const std::vector<uint8_t>& bytes,
               std::string* error) {
  if (address > kM68kMemorySize || bytes.size() > kM68kMemorySize - address) {
    *error = "an image of " + std::to_string(bytes.size()) + " bytes does not fit at " +
             Hex(address, 6);
    return false;
  }
  machine->images.push_back(M68kImage{address, bytes});
  return !Failed(uc_mem_write(machine->uc, address, bytes.data(), bytes.size()),
                 "writing an image", error);
}

bool ReplaceImages(M68kMachine* machine, uint32_t address, const std::vector<uint8_t>& bytes,
                   std::string* error) {
  machine->images.clear();
  // The model caches its translations by address, and a write from outside the CPU does not
  // drop them.
  if (!LoadImage(machine, address, bytes, error)) return false;
  return !Failed(uc_ctl_remove_cache(machine->uc, 0, kM68kMemorySize), "dropping translations",
                 error);
}

bool WriteMemory(M68kMachine* machine, uint32_t address, const void* bytes, uint32_t size) {
  return uc_mem_write(machine->uc, address, bytes, size) == UC_ERR_OK;
}

bool ReadMemory(M68kMachine* machine, uint32_t address, void* bytes, uint32_t size) {
  return uc_mem_read(machine->uc, address, bytes, size) == UC_ERR_OK;
}

M68kCallResult CallSubroutine(M68kMachine* machine, const M68kCall& call) {
  M68kCallResult result;
  uc_engine* uc = machine->uc;
  machine->writes.clear();
  machine->accesses.clear();
  machine->exception = -1;

  // The return address goes on the stack as jsr would push it: 32 bits, high word first.
  uint32_t stack = call.registers.a[7] - 4;
  const uint8_t return_address[4] = {
      static_cast<uint8_t>(kM68kReturnAddress >> 24), static_cast<uint8_t>(kM68kReturnAddress >> 16),
      static_cast<uint8_t>(kM68kReturnAddress >> 8), static_cast<uint8_t>(kM68kReturnAddress)};
  if (!WriteMemory(machine, stack, return_address, 4)) {
    result.fault = "the stack pointer " + Hex(call.registers.a[7], 6) + " is outside memory";
    return result;
  }
  // The status register first: changing the supervisor bit swaps the stack pointers, so a7 is
  // only meaningful once the mode is set. Writing it sets the condition codes as well.
  uint32_t sr = call.registers.sr;
  uc_reg_write(uc, UC_M68K_REG_SR, &sr);
  M68kRegisters start = call.registers;
  start.a[7] = stack;
  void* values[16];
  for (int i = 0; i < 8; ++i) values[i] = &start.d[i];
  for (int i = 0; i < 8; ++i) values[8 + i] = &start.a[i];
  uc_reg_write_batch(uc, const_cast<int*>(kDataAndAddressRegisters), values, 16);

  // Code translated before a hook is added does not call it, and code translated with it goes
  // on calling it after it is removed: both ways the cached translations are dropped.
  uc_hook code_hook = 0;
  if (machine->trace_instructions) {
    machine->on_instruction = call.on_instruction;
  } else if (call.on_instruction) {
    machine->on_instruction = call.on_instruction;
    uc_ctl_remove_cache(uc, 0, kM68kMemorySize);
    uc_hook_add(uc, &code_hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnInstruction), machine, 1,
                0);
  }
  uc_err status = uc_emu_start(uc, call.entry, kM68kReturnAddress, 0, call.max_instructions);
  if (code_hook != 0) {
    uc_hook_del(uc, code_hook);
    uc_ctl_remove_cache(uc, 0, kM68kMemorySize);
  }
  machine->on_instruction = nullptr;

  ReadRegisters(uc, &result.registers);
  result.writes = machine->writes;
  result.accesses = machine->accesses;
  const uint32_t pc = result.registers.pc;
  if (machine->exception >= 0) {
    result.fault = "exception " + std::to_string(machine->exception) + " (" +
                   ExceptionName(machine->exception) + ") near pc " + Hex(pc, 6);
  } else if (status != UC_ERR_OK) {
    result.fault = std::string("the emulator stopped: ") + uc_strerror(status) + " at pc " + Hex(pc, 6);
  } else if (pc != kM68kReturnAddress) {
    result.fault = "still running after " + std::to_string(call.max_instructions) +
                   " instructions, at pc " + Hex(pc, 6);
  } else if (result.registers.a[7] != call.registers.a[7]) {
    result.fault = "reached the return address with the stack pointer at " +
                   Hex(result.registers.a[7], 6) + ", not " + Hex(call.registers.a[7], 6);
  } else {
    result.returned = true;
  }

  // Leave the machine fit for the next call: an exception leaves the engine in a state it does
  // not recover from, and code that overwrote an image would break every later call.
  bool clobbered = false;
  for (const M68kWrite& write : machine->writes) clobbered = clobbered || HitsImage(*machine, write);
  if (machine->exception >= 0 || status != UC_ERR_OK || clobbered) {
    StopEngine(machine);
    std::string error;
    if (!StartEngine(machine, &error)) result.fault += "; restarting the engine failed: " + error;
  }
  return result;
}
