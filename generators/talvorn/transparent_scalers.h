// Talvorn: the transparent scalers. One unrolled routine per routine height that, per output
// row, skips the word when the row's mask bit in %d3 is 0 and otherwise ORs %d1 or ANDs %d2 by
// the colour bit in %d0; the jump table TransScalerJumpTable with a 16-byte entry for every even
// height from 2 to 120; and the C array sprite_delta.
#ifndef KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_H
#define KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_H

#include "label_counter.h"
#include "scaler_tables.h"
#include "text_out.h"

// The two programs use the same function names for their own texts.
namespace talvorn {

// The whole file after the banner.
void GenerateScalers(TextOut& out);
// The body of one routine, after its label line; its runs take their label numbers from
// `labels`.
void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height);
// One jump-table entry for a routine height and its clip shift.
void WriteEntry(TextOut& out, int height, int clip_shift);
// The same for an entry of the table model, as the file's table writes it.
void WriteTableEntry(TextOut& out, const TableEntry& entry);
// The second stub's set-up line.
void WriteSecondSetUp(TextOut& out, SecondStub stub);
// The sprite_delta array.
void WriteSpriteDelta(TextOut& out);

}  // namespace talvorn

#endif  // KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_H
