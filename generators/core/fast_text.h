// The text of the fast layout (fast_layout.h): a routine printed from its plan, and the stubs of
// an entry. Label numbers are taken one per run, as in the standard layout.
#ifndef KORRIN_GENERATORS_CORE_FAST_TEXT_H
#define KORRIN_GENERATORS_CORE_FAST_TEXT_H

#include "fast_layout.h"
#include "label_counter.h"
#include "scaler_tables.h"
#include "text_out.h"

// The body of the routine of a height, after its label line.
void WriteFastRoutine(TextOut& out, LabelCounter& labels, const FastRoutinePlan& plan);

// The first stub: lea and jmp, or the jmp alone and two nops never run.
void WriteFastFirstStub(TextOut& out, const ScalerFileDescription& file, const TableEntry& entry);

// The program's own second set-up of an entry, one line.
using SecondSetUpWriter = void (*)(TextOut& out, const TableEntry& entry);

// One jump-table entry: the first stub, then the second: its set-up and the jmp, or, where the
// set-up does nothing, the jmp first and the set-up's line after it, never run (for brenwick
// still stating the clip shift in its comment).
void WriteFastTableEntry(TextOut& out, const ScalerFileDescription& file, const TableEntry& entry,
                         SecondSetUpWriter write_second_set_up);

#endif  // KORRIN_GENERATORS_CORE_FAST_TEXT_H
