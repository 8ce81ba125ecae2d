// Brenwick: the opaque scalers. One unrolled routine per routine height that ORs %d1 or ANDs
// %d2 into one word per output row, chosen by the row's source bit in %d0, and the jump table
// ScalerJumpTable with a 16-byte entry for every even height from 2 to 170.
#ifndef KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_H
#define KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_H

#include <cstdio>

// The two programs use the same function names for their own texts.
namespace brenwick {

constexpr int kOpaqueClipHeight = 168;      // CLIP_HEIGHT
constexpr int kOpaqueLastEntryHeight = 170;

// Routine heights: every even height to 108, then every 4th to 126, every 6th to 166.
int NextOpaqueRoutineHeight(int height);
// How many consecutive entry heights share the routine of this routine height.
int OpaqueEntriesOfRoutine(int height);

// The whole file after the banner.
void GenerateScalers(std::FILE* out);
// The body of one routine, after its label line.
void GenerateSingleScaler(std::FILE* out, int height);
// One jump-table entry for a routine height and its clip shift `lsr`.
void WriteEntry(std::FILE* out, int height, int lsr);

}  // namespace brenwick

#endif  // KORRIN_GENERATORS_BRENWICK_OPAQUE_SCALERS_H
