/*
 * Builds an image of 68000 code with its packed table behind it, then runs that code in the
 * emulated machine and reports what it did. PackedImageOf makes the image for a kind and layout on
 * first request and keeps it; OpenUnpackMachine loads it, and RunUnpacker can then be called
 * repeatedly until CloseUnpackMachine. The machine holds only a pointer to the image, so the image
 * must outlive it.
 */
#include "packed_scalers.h"

#include <algorithm>

#include "instruction_cycles.h"
#include "pack_source.h"
#include "test_support.h"

namespace {

PackedImage MakeImage(ScalerKind kind, ScalerLayout layout) {
  PackedImage image;
  if (!PackScalerFile(kind, layout, &image.packed, &image.error)) return image;
  const std::string unpacker =
      CaptureText([layout](TextOut& out) { WriteUnpackerSource(out, layout, ".data"); });
  const std::string table = CaptureText(
      [&image](TextOut& out) { WritePackedTableSource(out, image.packed, ".data"); });
  // The unpacker alone first, for its size.
  AssembledCode alone;
  if (!AssembleText(ConfiguredToolPaths(), unpacker, &alone, &image.error, "unpacker.s")) {
    return image;
  }
  image.unpacker_bytes = static_cast<int>(alone.data.size());
  if (!AssembleText(ConfiguredToolPaths(), unpacker + table, &image.code, &image.error,
                    "unpacker_and_table.s")) {
    return image;
  }
  // Labels are offsets from the start of .data, so the load address is still to be added. A
  // missing label makes at() throw instead of filling in error.
  image.unpacker = image.code.symbols.at(kUnpackerLabel);
  image.table = image.code.symbols.at(PackedTableLabel(kind));
  image.ok = true;
  return image;
}

}  // namespace

const PackedImage& PackedImageOf(ScalerKind kind, ScalerLayout layout) {
  static PackedImage images[2][2];
  static bool made[2][2] = {};
  const int k = kind == ScalerKind::kOpaque ? 0 : 1;
  const int l = layout == ScalerLayout::kFast ? 1 : 0;
  // A failed build is kept as well: later calls get the same image with its error, without another
  // attempt.
  if (!made[k][l]) {
    images[k][l] = MakeImage(kind, layout);
    made[k][l] = true;
  }
  return images[k][l];
}

bool OpenUnpackMachine(const PackedImage& image, UnpackMachine* unpack, std::string* error) {
  unpack->image = &image;
  return OpenMachine(&unpack->machine, error) &&
         LoadImage(&unpack->machine, kPackedImageAddress, image.code.data, error);
}

void CloseUnpackMachine(UnpackMachine* unpack) { CloseMachine(&unpack->machine); }

UnpackOutcome RunUnpacker(UnpackMachine* unpack, uint32_t base, const UnpackOptions& options) {
  const std::vector<uint8_t>& table = options.table;
  const bool code_read = options.code_read;
  UnpackOutcome outcome;
  const PackedImage& image = *unpack->image;
  const uint32_t size = static_cast<uint32_t>(image.packed.unpacked_bytes);
  const uint32_t table_address =
      options.table_address != 0 ? options.table_address : kPackedImageAddress + image.table;
  const std::vector<uint8_t>& bytes = table.empty() ? image.packed.bytes : table;
  // Marks the destination with a pattern (0xa5, 0xa2, 0xab, ...), so that bytes the unpacker skips
  // don't pass for output left by an earlier run.
  if (code_read) {
    std::vector<uint8_t> filler(size);
    for (uint32_t i = 0; i < size; ++i) filler[i] = static_cast<uint8_t>(0xa5 ^ (i * 7));
    WriteMemory(&unpack->machine, base, filler.data(), size);
  }
  WriteMemory(&unpack->machine, table_address, bytes.data(), static_cast<uint32_t>(bytes.size()));

  M68kCall call;
  call.entry = kPackedImageAddress + image.unpacker;
  // Distinct values (d2 is 0x33333333, a2 0x00040404) let the comparison at the end notice a
  // register that was not restored. The arguments then replace a0, a1 and d1.
  for (int i = 0; i < 8; ++i) call.registers.d[i] = 0x11111111u * static_cast<uint32_t>(i + 1);
  for (int i = 0; i < 7; ++i) call.registers.a[i] = 0x00010101u * static_cast<uint32_t>(i + 2);
  call.registers.a[0] = table_address;
  call.registers.a[1] = base;
  call.registers.d[1] = options.memory_bytes != 0 ? options.memory_bytes : size;
  call.registers.a[7] = kUnpackStackTop;
  call.max_instructions = 4000000;
  uint64_t instructions = 0;
  // Each instruction is timed when the next one starts, which says whether a branch was taken.
  uint16_t pending[kM68kInstructionWords] = {};
  uint32_t pending_address = 0;
  const auto time_pending = [&](uint32_t next) {
    const InstructionCycles cycles = CyclesOf(pending, pending_address, next);
    // An instruction without a timing adds nothing to the sum, so cycles is a full total only
    // while untimed is empty.
    if (cycles.cycles < 0) {
      if (outcome.untimed.empty()) {
        outcome.untimed = "opcode " + std::to_string(pending[0]) + " at " +
                          std::to_string(pending_address);
      }
      return;
    }
    outcome.cycles += static_cast<uint64_t>(cycles.cycles);
    if (cycles.upper_bound) ++outcome.bounded;
  };
  if (options.timed) {
    call.on_instruction = [&](uint32_t address, const uint16_t* words) {
      if (instructions > 0) time_pending(address);
      ++instructions;
      // The words lie in a buffer of the machine's hook that is gone once it returns, hence the
      // copy.
      std::copy(words, words + kM68kInstructionWords, pending);
      pending_address = address;
      if (options.on_instruction) options.on_instruction(address, words);
    };
  }
  const M68kCallResult result = CallSubroutine(&unpack->machine, call);
  // No further instruction follows the last one, so the final pc serves as its successor.
  if (instructions > 0) time_pending(result.registers.pc);
  // Restore the packed table for the next run.
  WriteMemory(&unpack->machine, table_address, image.packed.bytes.data(),
              static_cast<uint32_t>(image.packed.bytes.size()));
  outcome.returned = result.returned;
  outcome.fault = result.fault;
  outcome.instructions = instructions;
  outcome.jump_table = result.registers.a[0];
  // After an exception, an emulator error or a write into the image, CallSubroutine has already
  // rebuilt the engine, and this reads fresh memory, not the unpacker's output.
  if (code_read) {
    outcome.code.resize(size);
    ReadMemory(&unpack->machine, base, outcome.code.data(), size);
  }
  uint32_t lowest = kUnpackStackTop;
  for (const M68kWrite& write : result.writes) {
    // A write counts as code only if it lies wholly inside the destination: 4 bytes at base + size
    // - 2 do not.
    if (write.address >= base && write.address + write.size <= base + size) {
      outcome.wrote_code = true;
      continue;
    }
    if (write.address < kUnpackStackTop && write.address >= kUnpackStackTop - 0x10000) {
      if (write.address < lowest) lowest = write.address;
      continue;
    }
    if (outcome.stray_write.empty()) {
      outcome.stray_write = "a write of " + std::to_string(write.size) + " bytes at " +
                            std::to_string(write.address);
    }
  }
  // The return address is not a logged write but lies above the first push: one pushed long gives
  // 8, no push at all gives 0.
  outcome.stack_bytes = kUnpackStackTop - lowest;
  // d0, d1, a0 and a1 may change freely. With several changes the last one found is named: d3 and
  // a4 give %a4.
  for (int i = 2; i < 8; ++i) {
    if (result.registers.d[i] != call.registers.d[i]) {
      outcome.registers_changed = "%d" + std::to_string(i);
    }
  }
  for (int i = 2; i < 8; ++i) {
    if (result.registers.a[i] != call.registers.a[i]) {
      outcome.registers_changed = "%a" + std::to_string(i);
    }
  }
  return outcome;
}
