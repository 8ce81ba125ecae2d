// brenwick-fast: the opaque scalers in the fast layout (fast_layout.h). The same file as
// brenwick's, routines aside: banner, macro, symbols, the 16-byte entries and what each stub
// does are the same; the routines draw the same words and are laid out as chains.
#ifndef KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_FAST_H
#define KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_FAST_H

#include "label_counter.h"
#include "scaler_tables.h"
#include "text_out.h"

namespace brenwick_fast {

// The whole file after the banner.
void GenerateScalers(TextOut& out);
// The body of one routine, after its label line.
void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height);
// One jump-table entry.
void WriteTableEntry(TextOut& out, const TableEntry& entry);

}  // namespace brenwick_fast

#endif  // KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_FAST_H
