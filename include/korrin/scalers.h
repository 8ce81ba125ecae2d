/* The engine's side of the generated scalers, for GCC targeting the 68000: the tables' symbols,
 * where every entry draws (scaler_geometry.h), the address of an entry's stubs, and calls
 * through them that load the registers the calling convention names.
 *
 * Heights. Each table has an entry for every even height from KORRIN_FIRST_HEIGHT to
 * KORRIN_OPAQUE_LAST_HEIGHT or KORRIN_TRANSPARENT_LAST_HEIGHT. Every function below that takes
 * a height refuses any other: it fails KORRIN_ASSERT, and when that returns (or assertions are
 * off) it goes on with the height clamped into the table: an odd height takes the entry of the
 * even height below it, a height below the first the first entry, one above the last the last.
 * So a wrong height never leaves the table; it draws a column of a nearby height. (Unchecked,
 * an odd height would land on the second stub of the height below, and one past the table on
 * whatever follows it.)
 *
 * KORRIN_ASSERT(condition) defaults to a trap (GCC's __builtin_trap, trap #7 on the 68000) when
 * the condition is false, and to nothing under NDEBUG; it needs no C library. Define it before
 * including this header to use the engine's own, assert() for one.
 *
 * A height that is a constant expression is checked when the call is compiled, in C: one
 * without an entry stops the compile with a message naming the table.
 *
 * The largest heights to use, CLIP_HEIGHT and TRANS_CLIP_HEIGHT of the generated files, are
 * KORRIN_OPAQUE_CLIP_HEIGHT and KORRIN_TRANSPARENT_CLIP_HEIGHT (from scaler_geometry.h), so that
 * an engine need not include a generated C part for them.
 *
 * Packed: a library built with korrin_generate_scalers(... PACKED) holds the unpacker and a
 * packed table of each file instead of the code, and defines KORRIN_SCALERS_PACKED for what links
 * it. The engine then calls KorrinUnpackScalerTables once, before any call through a stub, with
 * memory of its own for the code (KORRIN_UNPACKED_BYTES, from the library's generated
 * korrin_unpacked_bytes.h); every function below uses the unpacked tables from then on. */
#ifndef KORRIN_SCALERS_H
#define KORRIN_SCALERS_H

#include <stdint.h>

#include "scaler_geometry.h"
#ifdef KORRIN_SCALERS_PACKED
#include "korrin_unpacked_bytes.h"
#endif

#ifndef KORRIN_ASSERT
#ifdef NDEBUG
#define KORRIN_ASSERT(condition) ((void)0)
#else
#define KORRIN_ASSERT(condition) ((condition) ? (void)0 : __builtin_trap())
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The generated files' symbols. sprite_delta is defined by the transparent file's C part; build
 * that part with INTERNAL_REFERENCED defined empty so that the array has external linkage. */
extern const char ScalerJumpTable[];
extern const char TransScalerJumpTable[];
extern unsigned short sprite_delta[(KORRIN_TRANSPARENT_LAST_HEIGHT - KORRIN_FIRST_HEIGHT) / 2 + 1];

/* Packed: korrin-scaler-pack's unpacker and tables, and where the unpacked jump tables are, 0
 * until KorrinUnpackScalerTables has unpacked them: weak definitions, which make one pair for the
 * whole program however many of its files include this header. */
#ifdef KORRIN_SCALERS_PACKED
extern const char KorrinUnpackScalers[];
extern const char KorrinPackedOpaqueScalers[];
extern const char KorrinPackedTransparentScalers[];
const char *korrin_opaque_jump_table __attribute__((weak));
const char *korrin_transparent_jump_table __attribute__((weak));
#define KORRIN_OPAQUE_JUMP_TABLE korrin_opaque_jump_table
#define KORRIN_TRANSPARENT_JUMP_TABLE korrin_transparent_jump_table
#else
#define KORRIN_OPAQUE_JUMP_TABLE ScalerJumpTable
#define KORRIN_TRANSPARENT_JUMP_TABLE TransScalerJumpTable
#endif

#ifdef __cplusplus
}
#endif

#ifdef KORRIN_SCALERS_PACKED
/* The unpacker on one table: it writes the file's routines and jump table into the `bytes` of
 * `memory` and returns where the jump table is, 0 for a table it refuses (one whose unpacked
 * bytes are not `bytes`, among others). Whatever the table holds, it writes nothing outside that
 * memory but a frame of its own on the stack below %sp, and returns. It changes %d0, %d1, %a0,
 * %a1, the condition codes and the memory it is given; every other register keeps its value. */
static __inline__ const char *KorrinUnpackScalerTable(const char *table, void *memory,
                                                      uint32_t bytes) {
  const void *unpack = KorrinUnpackScalers;
  register const char *a0 __asm__("a0") = table;
  register void *a1 __asm__("a1") = memory;
  register uint32_t d1 __asm__("d1") = bytes;
  __asm__ __volatile__("jsr (%[unpack])"
                       : "+a"(a0), "+a"(a1), "+d"(d1)
                       : [unpack] "a"(unpack)
                       : "d0", "cc", "memory");
  return a0;
}

/* Unpacks both tables into `memory`, KORRIN_UNPACKED_BYTES bytes at an even address (a uint16_t
 * array of KORRIN_UNPACKED_BYTES / 2 words, say), the opaque file's first, which the engine keeps
 * for as long as it draws: 0 when both are unpacked, -1 when a table was refused, and then no
 * stub may be called. A plain 68000 runs the code as soon as it is written. A 68020 or later
 * fetches instructions through a cache that does not see these writes: clear it after this call,
 * before the first call through a stub, or give memory the caches do not hold. On the 68020 and
 * 68030, set the clear bit of the cache control register with movec, keeping its other bits
 * (CACR bit 3: C on the 68020, CI on the 68030); on the 68040 and 68060, whose data cache may be
 * copyback, use cpusha %bc, which pushes the code out of the data cache too (cpusha %ic alone may
 * leave it there). Both are supervisor-only. */
static __inline__ int KorrinUnpackScalerTables(void *memory) {
  KORRIN_ASSERT(((uintptr_t)memory & 1) == 0);
  korrin_opaque_jump_table =
      KorrinUnpackScalerTable(KorrinPackedOpaqueScalers, memory, KORRIN_OPAQUE_UNPACKED_BYTES);
  korrin_transparent_jump_table =
      KorrinUnpackScalerTable(KorrinPackedTransparentScalers,
                              (char *)memory + KORRIN_OPAQUE_UNPACKED_BYTES,
                              KORRIN_TRANSPARENT_UNPACKED_BYTES);
  return korrin_opaque_jump_table != 0 && korrin_transparent_jump_table != 0 ? 0 : -1;
}
#endif

static __inline__ int KorrinIsOpaqueHeight(int height) {
  return height >= KORRIN_FIRST_HEIGHT && height <= KORRIN_OPAQUE_LAST_HEIGHT && height % 2 == 0;
}

static __inline__ int KorrinIsTransparentHeight(int height) {
  return height >= KORRIN_FIRST_HEIGHT && height <= KORRIN_TRANSPARENT_LAST_HEIGHT &&
         height % 2 == 0;
}

/* The index of a height's entry, clamped into a table whose last height is `last`. */
static __inline__ int KorrinClampEntryIndex(int height, int last) {
  if (height < KORRIN_FIRST_HEIGHT) height = KORRIN_FIRST_HEIGHT;
  if (height > last) height = last;
  return (height - KORRIN_FIRST_HEIGHT) / 2;
}

static __inline__ int KorrinFindOpaqueIndex(int height) {
  KORRIN_ASSERT(KorrinIsOpaqueHeight(height));
  return KorrinClampEntryIndex(height, KORRIN_OPAQUE_LAST_HEIGHT);
}

static __inline__ int KorrinFindTransparentIndex(int height) {
  KORRIN_ASSERT(KorrinIsTransparentHeight(height));
  return KorrinClampEntryIndex(height, KORRIN_TRANSPARENT_LAST_HEIGHT);
}

/* Packed: whether the tables have been unpacked, which every stub's address needs. Before
 * KorrinUnpackScalerTables (or into a table it refused) the first KorrinFind...Stub, and so the
 * first KorrinCall..., fails KORRIN_ASSERT: the address would be an offset from 0. */
#ifdef KORRIN_SCALERS_PACKED
#define KORRIN_ASSERT_UNPACKED(table) KORRIN_ASSERT((table) != 0)
#else
#define KORRIN_ASSERT_UNPACKED(table) ((void)0)
#endif

/* The address to jsr to: stub 1 (the first, at the entry) or 2 (the second, 8 bytes on). Any
 * other stub fails KORRIN_ASSERT and is taken as 1. */
static __inline__ const void *KorrinFindOpaqueStub(int height, int stub) {
  KORRIN_ASSERT(stub == 1 || stub == 2);
  KORRIN_ASSERT_UNPACKED(KORRIN_OPAQUE_JUMP_TABLE);
  return KORRIN_OPAQUE_JUMP_TABLE + KorrinFindOpaqueIndex(height) * KORRIN_ENTRY_BYTES +
         (stub == 2 ? KORRIN_STUB_BYTES : 0);
}

static __inline__ const void *KorrinFindTransparentStub(int height, int stub) {
  KORRIN_ASSERT(stub == 1 || stub == 2);
  KORRIN_ASSERT_UNPACKED(KORRIN_TRANSPARENT_JUMP_TABLE);
  return KORRIN_TRANSPARENT_JUMP_TABLE + KorrinFindTransparentIndex(height) * KORRIN_ENTRY_BYTES +
         (stub == 2 ? KORRIN_STUB_BYTES : 0);
}

/* Where an entry draws: routine, second-stub shift, words, first word per stub. */
static __inline__ const struct KorrinEntryGeometry *KorrinGetOpaqueGeometry(int height) {
  return &korrin_opaque_geometry[KorrinFindOpaqueIndex(height)];
}

static __inline__ const struct KorrinEntryGeometry *KorrinGetTransparentGeometry(int height) {
  return &korrin_transparent_geometry[KorrinFindTransparentIndex(height)];
}

/* The source row of each word an entry writes, `words` of them from its first word on: bit
 * 31 - row of the column as the first stub reads it. */
static __inline__ const unsigned char *KorrinGetOpaqueSourceRows(int height) {
  return &korrin_opaque_source_rows[KorrinGetOpaqueGeometry(height)->rows];
}

static __inline__ const unsigned char *KorrinGetTransparentSourceRows(int height) {
  return &korrin_transparent_source_rows[KorrinGetTransparentGeometry(height)->rows];
}

/* sprite_delta of a transparent height: (63 << 8) / height. */
static __inline__ unsigned short KorrinGetSpriteDelta(int height) {
  return sprite_delta[KorrinFindTransparentIndex(height)];
}

/* Calls through a stub. Each loads the registers of the calling convention (%a0 the pass, %d0
 * the column or colour bits, %d1 the OR word, %d2 the AND word, %d3 the mask), calls the stub
 * with jsr and returns %a0 as the routine leaves it. They tell the compiler exactly what a call
 * changes: %a0; %d0, and in the transparent table %d3, through the second stub, which shifts
 * them; the condition codes; and the words of the pass, KORRIN_CALL_MAX_WORDS of them from
 * `pass` through the first stub, KORRIN_PASS_WORDS through the second. Everything else,
 * %d1, %d2 and every other register, keeps its value. */
typedef uint16_t KorrinFirstStubWords[KORRIN_CALL_MAX_WORDS];
typedef uint16_t KorrinSecondStubWords[KORRIN_PASS_WORDS];

/* Each finds its stub before it loads the registers: a failing KORRIN_ASSERT may call a
 * function, which would not keep them. */
static __inline__ uint16_t *KorrinCallOpaqueFirstStub(int height, uint16_t *pass,
                                                      uint32_t column, uint16_t or_word,
                                                      uint16_t and_word) {
  const void *stub = KorrinFindOpaqueStub(height, 1);
  register uint16_t *a0 __asm__("a0") = pass;
  register uint32_t d0 __asm__("d0") = column;
  register uint16_t d1 __asm__("d1") = or_word;
  register uint16_t d2 __asm__("d2") = and_word;
  __asm__ __volatile__("jsr (%[stub])"
                       : "+r"(a0), "+m"(*(KorrinFirstStubWords *)pass)
                       : [stub] "a"(stub), "d"(d0), "d"(d1), "d"(d2)
                       : "cc");
  return a0;
}

static __inline__ uint16_t *KorrinCallOpaqueSecondStub(int height, uint16_t *pass,
                                                       uint32_t column, uint16_t or_word,
                                                       uint16_t and_word) {
  const void *stub = KorrinFindOpaqueStub(height, 2);
  register uint16_t *a0 __asm__("a0") = pass;
  register uint32_t d0 __asm__("d0") = column;
  register uint16_t d1 __asm__("d1") = or_word;
  register uint16_t d2 __asm__("d2") = and_word;
  __asm__ __volatile__("jsr (%[stub])"
                       : "+r"(a0), "+d"(d0), "+m"(*(KorrinSecondStubWords *)pass)
                       : [stub] "a"(stub), "d"(d1), "d"(d2)
                       : "cc");
  return a0;
}

static __inline__ uint16_t *KorrinCallTransparentFirstStub(int height, uint16_t *pass,
                                                           uint32_t colour, uint32_t mask,
                                                           uint16_t or_word, uint16_t and_word) {
  const void *stub = KorrinFindTransparentStub(height, 1);
  register uint16_t *a0 __asm__("a0") = pass;
  register uint32_t d0 __asm__("d0") = colour;
  register uint16_t d1 __asm__("d1") = or_word;
  register uint16_t d2 __asm__("d2") = and_word;
  register uint32_t d3 __asm__("d3") = mask;
  __asm__ __volatile__("jsr (%[stub])"
                       : "+r"(a0), "+m"(*(KorrinFirstStubWords *)pass)
                       : [stub] "a"(stub), "d"(d0), "d"(d1), "d"(d2), "d"(d3)
                       : "cc");
  return a0;
}

static __inline__ uint16_t *KorrinCallTransparentSecondStub(int height, uint16_t *pass,
                                                            uint32_t colour, uint32_t mask,
                                                            uint16_t or_word, uint16_t and_word) {
  const void *stub = KorrinFindTransparentStub(height, 2);
  register uint16_t *a0 __asm__("a0") = pass;
  register uint32_t d0 __asm__("d0") = colour;
  register uint16_t d1 __asm__("d1") = or_word;
  register uint16_t d2 __asm__("d2") = and_word;
  register uint32_t d3 __asm__("d3") = mask;
  __asm__ __volatile__("jsr (%[stub])"
                       : "+r"(a0), "+d"(d0), "+d"(d3), "+m"(*(KorrinSecondStubWords *)pass)
                       : [stub] "a"(stub), "d"(d1), "d"(d2)
                       : "cc");
  return a0;
}

/* Every function above that takes a height, as a macro of its own name that first checks a
 * constant height when the call is compiled (the function's name inside its own macro is not
 * expanded again). KORRIN_IS_CONSTANT tells an integer constant expression from any other
 * without evaluating it: only a constant's product with 0 is a null pointer constant, which
 * gives the conditional the type int * instead of void *. For a constant height the check is
 * folded at every optimisation level, and only a refused one leaves the call of a function that
 * GCC reports as an error; for any other height __builtin_choose_expr takes the branch that
 * does nothing, and the height is not evaluated there. C only: C++ has no
 * __builtin_choose_expr. */
#ifndef __cplusplus
#define KORRIN_IS_CONSTANT(x) \
  __builtin_types_compatible_p(__typeof__(1 ? (void *)((long)(x) * 0l) : (int *)1), int *)
#define KORRIN_TEXT_OF(x) #x
#define KORRIN_TEXT(x) KORRIN_TEXT_OF(x)
extern void KorrinRefuseOpaqueHeight(void) __attribute__((error(
    "korrin/scalers.h: this constant height has no entry in the opaque table (even heights "
    "from " KORRIN_TEXT(KORRIN_FIRST_HEIGHT) " to " KORRIN_TEXT(KORRIN_OPAQUE_LAST_HEIGHT) ")")));
extern void KorrinRefuseTransparentHeight(void) __attribute__((error(
    "korrin/scalers.h: this constant height has no entry in the transparent table (even "
    "heights from " KORRIN_TEXT(KORRIN_FIRST_HEIGHT) " to "
    KORRIN_TEXT(KORRIN_TRANSPARENT_LAST_HEIGHT) ")")));
#define KORRIN_REFUSE_CONSTANT_HEIGHT(height, last, refuse)                                 \
  __builtin_choose_expr(                                                                   \
      KORRIN_IS_CONSTANT(height),                                                          \
      ((height) >= KORRIN_FIRST_HEIGHT && (height) <= (last) && (height) % 2 == 0 ? (void)0 \
                                                                                : refuse()), \
      (void)0)
#define KORRIN_REFUSE_OPAQUE(height) \
  KORRIN_REFUSE_CONSTANT_HEIGHT(height, KORRIN_OPAQUE_LAST_HEIGHT, KorrinRefuseOpaqueHeight)
#define KORRIN_REFUSE_TRANSPARENT(height) \
  KORRIN_REFUSE_CONSTANT_HEIGHT(height, KORRIN_TRANSPARENT_LAST_HEIGHT, \
                                KorrinRefuseTransparentHeight)

#define KorrinFindOpaqueIndex(height) \
  (KORRIN_REFUSE_OPAQUE(height), KorrinFindOpaqueIndex(height))
#define KorrinFindTransparentIndex(height) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinFindTransparentIndex(height))
#define KorrinFindOpaqueStub(height, stub) \
  (KORRIN_REFUSE_OPAQUE(height), KorrinFindOpaqueStub(height, stub))
#define KorrinFindTransparentStub(height, stub) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinFindTransparentStub(height, stub))
#define KorrinGetOpaqueGeometry(height) \
  (KORRIN_REFUSE_OPAQUE(height), KorrinGetOpaqueGeometry(height))
#define KorrinGetTransparentGeometry(height) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinGetTransparentGeometry(height))
#define KorrinGetOpaqueSourceRows(height) \
  (KORRIN_REFUSE_OPAQUE(height), KorrinGetOpaqueSourceRows(height))
#define KorrinGetTransparentSourceRows(height) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinGetTransparentSourceRows(height))
#define KorrinGetSpriteDelta(height) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinGetSpriteDelta(height))
#define KorrinCallOpaqueFirstStub(height, ...) \
  (KORRIN_REFUSE_OPAQUE(height), KorrinCallOpaqueFirstStub(height, __VA_ARGS__))
#define KorrinCallOpaqueSecondStub(height, ...) \
  (KORRIN_REFUSE_OPAQUE(height), KorrinCallOpaqueSecondStub(height, __VA_ARGS__))
#define KorrinCallTransparentFirstStub(height, ...) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinCallTransparentFirstStub(height, __VA_ARGS__))
#define KorrinCallTransparentSecondStub(height, ...) \
  (KORRIN_REFUSE_TRANSPARENT(height), KorrinCallTransparentSecondStub(height, __VA_ARGS__))
#endif

#endif /* KORRIN_SCALERS_H */
