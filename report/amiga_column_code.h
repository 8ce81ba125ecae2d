// The code a call timed on the Amiga runs: for every entry and stub of a file, a routine that
// calls the stub as a pixel column's caller does (ColumnCallSequence, frame_budget.h), so that
// the machine times the call with its caller's instructions before it on the bus, as the report
// gives it. Appended to the file's own text and assembled with it.
//
// The driver enters a routine (AmigaCall::entry) with the pattern in %d0 and %d3 and the pass in
// %a0. The routine puts the stub's address in %a3, the pattern where the caller loads it from
// (%a1) and the pass where it takes it from (%a2), then runs the caller's instructions, the
// call among them, and returns to the driver. Entered at the nop just before its label, it
// makes one bus access more first: from the driver's beam read to the caller's first instruction
// every clock is a bus access (TimedWindowBeforeCall), so the two ways in start the caller's
// instructions two different colour clocks of a line, whatever the display takes.
#ifndef KORRIN_REPORT_AMIGA_COLUMN_CODE_H
#define KORRIN_REPORT_AMIGA_COLUMN_CODE_H

#include <string>

#include "scaler_tables.h"

// The routines' text, for after the file's own (GNU assembler, -m68000, in .data).
std::string AmigaColumnCode(const ScalerFileDescription& file);

// The label of the routine for an entry and stub.
std::string AmigaColumnLabel(int entry_height, int stub);

// The bus cycles (bus_sequence.h) of a routine from its label up to the caller's first
// instruction, and those of its rts back to the driver.
std::string AmigaColumnSetupBus();
std::string AmigaColumnReturnBus();

// The bus cycles of the nop before the label.
std::string AmigaColumnEarlyEntryBus();

#endif  // KORRIN_REPORT_AMIGA_COLUMN_CODE_H
