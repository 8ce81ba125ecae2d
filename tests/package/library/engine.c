/* The engine's side of the scalers when it links the LIBRARY of korrin_generate_scalers: the C
 * interface declares the tables and sprite_delta, the opaque C part gives CLIP_HEIGHT, and the
 * library brings the code, the tables and sprite_delta itself. */
#include <korrin/scalers.h>

#include "opaque_scalers.h"

_Static_assert(CLIP_HEIGHT == 168, "CLIP_HEIGHT");

const char *OpaqueEntry(int height) { return ScalerJumpTable + (height - 2) * 8; }

const char *TransparentEntry(int height) { return TransScalerJumpTable + (height - 2) * 8; }

unsigned short SpriteDelta(int height) { return sprite_delta[height / 2 - 1]; }

/* The entry point of the link; nothing runs it. */
void EngineStart(void) {}
