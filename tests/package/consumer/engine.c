/* The engine's side of the scaler sources as a current toolchain builds them: the assembly comes
 * from the derived .s files, and the C code takes the macros and sprite_delta from the derived C
 * parts, included where the engine used to include the generated files themselves. */
#define INTERNAL_REFERENCED
#include "opaque_scalers.h"
#include "transparent_scalers_data.c"

_Static_assert(CLIP_HEIGHT == 168, "CLIP_HEIGHT");
_Static_assert(TRANS_CLIP_HEIGHT == 118, "TRANS_CLIP_HEIGHT");
_Static_assert(sizeof sprite_delta == 60 * sizeof(unsigned short), "one delta per even height to 120");

extern const char ScalerJumpTable[];
extern const char TransScalerJumpTable[];

/* How the engine finds a scaler: the entry of height h, or its second stub for a clipped
 * column. */
const char *OpaqueScaler(int height, int clipped) {
  return ScalerJumpTable + (height - 2) * 8 + (clipped ? 8 : 0);
}

const char *TransparentScaler(int height, int clipped) {
  return TransScalerJumpTable + (height - 2) * 8 + (clipped ? 8 : 0);
}

unsigned short SpriteDelta(int height) { return sprite_delta[height / 2 - 1]; }

/* The entry point of the test link; nothing runs it. */
void EngineStart(void) {}
