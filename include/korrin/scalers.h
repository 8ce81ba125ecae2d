/* The Korrin scalers as an engine's C code sees them: the two jump tables of 68000 code and the
 * per-height step table of the transparent scalers.
 *
 * The tables come from the derived assembler sources of korrin_generate_scalers; sprite_delta is
 * defined by the derived transparent C part compiled with INTERNAL_REFERENCED defined empty, as
 * its LIBRARY does. */
#ifndef KORRIN_SCALERS_H
#define KORRIN_SCALERS_H

#ifdef __cplusplus
extern "C" {
#endif

/* 16 bytes per even height h, from 2 to 170 (opaque) and to 120 (transparent), the entry of h at
 * (h - 2) * 8; the stubs are called with jsr. */
extern const char ScalerJumpTable[];
extern const char TransScalerJumpTable[];

/* (63 << 8) / h for the even heights h from 2 to 120, at index h / 2 - 1. */
extern unsigned short sprite_delta[60];

#ifdef __cplusplus
}
#endif

#endif
