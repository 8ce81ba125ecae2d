// The layout of one jump-table entry in assembled code: two stubs of 8 bytes, each a 4-byte
// set-up and then, 4 bytes in, a jmp d16(%pc) that lands on the routine serving the entry.
#ifndef KORRIN_TESTS_TARGET_ENTRY_LAYOUT_H
#define KORRIN_TESTS_TARGET_ENTRY_LAYOUT_H

#include <cstdint>
#include <string>

#include "m68k_assembler.h"
#include "scaler_kind.h"

// The labels the engine links against: the jump table, and each routine's, "__scale046" or
// "__tr_scale118".
const char* TableLabelOf(ScalerKind kind);
std::string RoutineLabelOf(ScalerKind kind, int routine_height);

// "" when both stubs of the entry at `entry_offset` jump to `routine_offset`, else what is
// wrong, naming the stub and the place (`routine_label` names the routine).
std::string CheckEntryJumps(const AssembledCode& code, uint32_t entry_offset,
                            uint32_t routine_offset, const std::string& routine_label);

#endif  // KORRIN_TESTS_TARGET_ENTRY_LAYOUT_H
