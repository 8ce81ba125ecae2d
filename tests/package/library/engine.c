/* The engine's side of the scalers when it links the LIBRARY of korrin_generate_scalers: the C
 * interface declares the tables and sprite_delta, the opaque C part gives CLIP_HEIGHT, and the
 * library brings the code, the tables and sprite_delta itself; or, packed, the unpacker and the
 * packed tables, which the engine unpacks into memory of its own. */
#include <korrin/scalers.h>

#include "opaque_scalers.h"

_Static_assert(CLIP_HEIGHT == 168, "CLIP_HEIGHT");

#ifdef KORRIN_SCALERS_PACKED
static uint16_t scaler_code[KORRIN_UNPACKED_BYTES / 2];

int UnpackScalers(void) { return KorrinUnpackScalerTables(scaler_code); }
#else
const char *OpaqueEntry(int height) { return ScalerJumpTable + (height - 2) * 8; }

const char *TransparentEntry(int height) { return TransScalerJumpTable + (height - 2) * 8; }
#endif

const void *OpaqueStub(int height) { return KorrinFindOpaqueStub(height, 1); }

unsigned short SpriteDelta(int height) { return sprite_delta[height / 2 - 1]; }

/* The entry point of the link; nothing runs it. */
void EngineStart(void) {}
