// The driver of a machine run: 68000 code of our own that runs a table of calls one after the
// other and stores what each call left behind, so that one run of the emulator does thousands
// of calls and is read back in one piece. Position independent, like the code it calls.
//
// The program's image, as loaded at kStLoadAddress:
//   the driver's code, its state block and its stack;
//   the code under test, at StateBlock::code_offset;
//   the call records, at StateBlock::records_offset, each kRecordSize bytes.
#ifndef KORRIN_MACHINES_ATARI_ST_ST_DRIVER_H
#define KORRIN_MACHINES_ATARI_ST_ST_DRIVER_H

#include <cstdint>
#include <string>

#include "machine_call.h"

// The state block, longs from the label "state". The host fills the first three; the driver
// keeps the rest; a debugger script writes lost_pc when the program leaves its code, and in a
// traced run the host starts trace_next at the log and a script moves it on.
namespace state_block {
constexpr uint32_t kCodeOffset = 0;     // offset of the code under test in the image
constexpr uint32_t kRecordsOffset = 4;  // offset of the first record
constexpr uint32_t kRecordCount = 8;
constexpr uint32_t kBase = 12;          // where the image starts, as the driver found it
constexpr uint32_t kCurrent = 16;       // address of the record being run
constexpr uint32_t kDone = 20;          // records finished
constexpr uint32_t kLostPc = 24;        // the pc that left the code
constexpr uint32_t kTraceNext = 28;     // a traced run: where the next step goes in the log
constexpr uint32_t kSize = 32;
}  // namespace state_block

// One call record. The host fills entry, ccr, the registers in (except %a0) and the area; the
// driver fills the rest, and in a cycle run the debugger stores the cycle counter at the
// dispatching rts and at the return.
namespace record {
constexpr uint32_t kEntry = 0;       // long: offset of the first instruction in the code
constexpr uint32_t kCcr = 4;         // word: the condition codes on entry
constexpr uint32_t kSrIn = 6;        // word: the status register at the dispatch
constexpr uint32_t kRegistersIn = 8; // d0-d7, a0-a6 (the driver sets a0), then a7
constexpr uint32_t kA7In = kRegistersIn + 60;
constexpr uint32_t kRegistersOut = 72;  // d0-d7, a0-a7 on return
constexpr uint32_t kSrOut = 136;        // word
constexpr uint32_t kCyclesAtDispatch = 140;
constexpr uint32_t kCyclesAtReturn = 144;
constexpr uint32_t kArea = 148;
constexpr uint32_t kSize = kArea + 2 * kCallAreaWords;
}  // namespace record

// Cycles of the driver's dispatching rts, which a cycle run measures along with the call.
constexpr int kDispatchCycles = 16;

// The driver's source, for the GNU assembler (-m68000), all in .data. Its labels the host uses:
// "start" (offset 0), "state", "dispatch" (the rts that enters a call), "returned" (where a
// call comes back to) and "all_done" (reached when every record has run, before the exit).
std::string DriverSource();

#endif  // KORRIN_MACHINES_ATARI_ST_ST_DRIVER_H
