// Brenwick: the opaque scalers. One unrolled routine per routine height that ORs %d1 or ANDs
// %d2 into one word per output row, chosen by the row's source bit in %d0, and the jump table
// ScalerJumpTable with a 16-byte entry for every even height from 2 to 170.
#ifndef KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_H
#define KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_H

#include "label_counter.h"
#include "scaler_tables.h"
#include "text_out.h"

// The two programs use the same function names for their own texts.
namespace brenwick {

// The whole file after the banner.
void GenerateScalers(TextOut& out);
// The body of one routine, after its label line; its runs take their label numbers from
// `labels`.
void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height);
// One jump-table entry for a routine height and its clip shift `lsr`.
void WriteEntry(TextOut& out, int height, int lsr);
// The same for an entry of the table model, as the file's table writes it.
void WriteTableEntry(TextOut& out, const TableEntry& entry);
// The second stub's set-up line, with its comment stating the clip shift `lsr`.
void WriteSecondSetUp(TextOut& out, SecondStub stub, int lsr);

}  // namespace brenwick

#endif  // KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_H
