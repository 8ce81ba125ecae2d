/*
 * Checks in the assembled bytes, not in the source text, that both stubs of a jump-table entry
 * jump to the expected routine. A difference comes back as a message and agreement as an empty
 * string. The label builders give the names under which a caller finds the table and routine
 * offsets to pass in.
 */
#include "entry_layout.h"

#include <cstdio>

#include "expected_effect.h"
#include "hex.h"

namespace {

constexpr uint16_t kJmpPcRelative = 0x4efa;  // jmp d16(%pc)

// Big-endian, as the 68000 stores words. Past the end it gives 0, which differs from the jmp
// opcode, so a stub cut off before its jmp is reported.
uint16_t WordAt(const AssembledCode& code, uint32_t offset) {
  if (offset + 2 > code.data.size()) return 0;
  return static_cast<uint16_t>(code.data[offset] << 8 | code.data[offset + 1]);
}

// A label at the offset if there is one, else the offset.
std::string NameAt(const AssembledCode& code, uint32_t offset) {
  for (const auto& [name, value] : code.symbols) {
    if (value == offset) return name;
  }
  return Hex(offset, 4);
}

}  // namespace

std::string CheckEntryJumps(const AssembledCode& code, uint32_t entry_offset,
                            uint32_t routine_offset, const std::string& routine_label) {
  for (Stub stub : {Stub::kFirst, Stub::kSecond}) {
    // The jmp's displacement counts from its extension word.
    const uint32_t jmp = entry_offset + (stub == Stub::kFirst ? 0 : 8) + 4;
    if (WordAt(code, jmp) != kJmpPcRelative) {
      return std::string(StubName(stub)) + ": 4 bytes into the stub, at offset " + Hex(jmp, 4) +
             ", there is no jmp d16(%pc) but the word " + Hex(WordAt(code, jmp), 4);
    }
    // The displacement is signed: a routine lies before its table.
    const auto target = static_cast<uint32_t>(static_cast<int64_t>(jmp) + 2 +
                                              static_cast<int16_t>(WordAt(code, jmp + 2)));
    // With the jmp at 0x1004 and a displacement word of 0xff00 (-256), the target is 0x1006 -
    // 0x100 = 0x0f06.
    if (target != routine_offset) {
      return std::string(StubName(stub)) + ": the jmp lands on " + NameAt(code, target) +
             ", not " + routine_label;
    }
  }
  return "";
}

const char* TableLabelOf(ScalerKind kind) {
  return kind == ScalerKind::kOpaque ? "ScalerJumpTable" : "TransScalerJumpTable";
}

std::string RoutineLabelOf(ScalerKind kind, int routine_height) {
  char label[32];
  std::snprintf(label, sizeof label, "%s%03d",
                kind == ScalerKind::kOpaque ? "__scale" : "__tr_scale", routine_height);
  return label;
}
