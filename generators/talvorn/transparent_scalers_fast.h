// talvorn-fast: the transparent scalers in the fast layout (fast_layout.h). The same file as
// talvorn's, routines aside: banner, macro, symbols, the 16-byte entries, what each stub does and
// sprite_delta are the same; the routines draw the same words and are laid out as chains.
#ifndef KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_FAST_H
#define KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_FAST_H

#include "label_counter.h"
#include "scaler_tables.h"
#include "text_out.h"

namespace talvorn_fast {

// The whole file after the banner.
void GenerateScalers(TextOut& out);
// The body of one routine, after its label line.
void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height);
// One jump-table entry.
void WriteTableEntry(TextOut& out, const TableEntry& entry);

}  // namespace talvorn_fast

#endif  // KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_FAST_H
