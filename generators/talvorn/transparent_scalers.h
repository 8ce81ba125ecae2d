// Talvorn: the transparent scalers. One unrolled routine per routine height that, per output
// row, skips the word when the row's mask bit in %d3 is 0 and otherwise ORs %d1 or ANDs %d2 by
// the colour bit in %d0; the jump table TransScalerJumpTable with a 16-byte entry for every even
// height from 2 to 120; and the C array sprite_delta.
#ifndef KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_H
#define KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_H

#include <cstdio>

// The two programs use the same function names for their own texts.
namespace talvorn {

constexpr int kTransClipHeight = 118;  // TRANS_CLIP_HEIGHT, the largest routine height
constexpr int kTransLastEntryHeight = 120;

// Routine heights: every even height to 28, then every 4th from 30 to 118.
int NextTransRoutineHeight(int height);
// How many consecutive entry heights share the routine of this routine height.
int TransEntriesOfRoutine(int height);

// The whole file after the banner.
void GenerateScalers(std::FILE* out);
// The body of one routine, after its label line.
void GenerateSingleScaler(std::FILE* out, int height);
// One jump-table entry for a routine height and its clip shift.
void WriteEntry(std::FILE* out, int height, int clip_shift);
// The sprite_delta array.
void WriteSpriteDelta(std::FILE* out);

}  // namespace talvorn

#endif  // KORRIN_GENERATORS_TALVORN_TRANSPARENT_SCALERS_H
