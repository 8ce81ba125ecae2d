/* Calls through korrin/scalers.h the way an engine makes them, for the 68000 model: the harness
 * fills `call`, calls RunCall and reads `result` and `pass_area`. Built with and without NDEBUG,
 * and with the scalers packed (KORRIN_SCALERS_PACKED, with assertions), where RunCall unpacks
 * the tables first when `call.unpack` says so, as an engine must, and calls without when it does
 * not. Besides what the call draws, RunCall hands back a value the compiler had to keep across
 * the call, as the wrappers declare which registers a call changes. */
#include <stdint.h>

#include <korrin/scalers.h>

#define GUARD_WORDS 4

enum Kept { kKeepColumn, kKeepMask };

struct Call {
  uint32_t transparent;
  uint32_t stub;
  int32_t height;
  uint32_t column; /* or colour */
  uint32_t mask;
  uint32_t or_word;
  uint32_t and_word;
  uint32_t keep; /* enum Kept: what to hand back */
  uint32_t unpack; /* packed: KorrinUnpackScalerTables first */
};

struct Result {
  uint32_t stub_offset; /* the stub's address less the table's */
  uint32_t routine_height;
  uint32_t clip_shift;
  uint32_t words;
  uint32_t first_word;
  uint32_t first_source_row;
  int32_t end_word; /* %a0 on return, in words from the pass */
  uint32_t pass;
  uint32_t kept;     /* the column or the mask, as the caller holds it after the call */
};

void RunCall(void);

struct Call call;
struct Result result;
uint16_t pass_area[GUARD_WORDS + KORRIN_CALL_MAX_WORDS + GUARD_WORDS];

static uint16_t *end;

#ifdef KORRIN_SCALERS_PACKED
static uint16_t unpacked[KORRIN_UNPACKED_BYTES / 2];
#endif

/* Each wrapper is called from functions of its own, one call in each, so that the compiler is
 * free to keep a value in the register the call takes it in: the column (or colour) in %d0, the
 * mask in %d3. The value handed back leaves in %d0 too, so one the compiler wrongly took the stub
 * to keep leaves as the stub left it. The column and the mask are worked out here, from their
 * complements, so that the compiler cannot just load them again from the arguments. */
typedef uint32_t Keeping(int height, uint16_t *pass, uint32_t not_column, uint32_t not_mask,
                         uint16_t or_word, uint16_t and_word);

#define KEEPING(suffix, draw)                                                               \
  static __attribute__((noinline)) uint32_t KeepColumn##suffix(                             \
      int height, uint16_t *pass, uint32_t not_column, uint32_t not_mask, uint16_t or_word, \
      uint16_t and_word) {                                                                  \
    const uint32_t column = ~not_column;                                                    \
    const uint32_t mask = ~not_mask;                                                        \
    end = draw;                                                                             \
    return column;                                                                          \
  }                                                                                         \
  static __attribute__((noinline)) uint32_t KeepMask##suffix(                               \
      int height, uint16_t *pass, uint32_t not_column, uint32_t not_mask, uint16_t or_word, \
      uint16_t and_word) {                                                                  \
    const uint32_t column = ~not_column;                                                    \
    const uint32_t mask = ~not_mask;                                                        \
    end = draw;                                                                             \
    return mask;                                                                            \
  }

/* The opaque calls take no mask. */
KEEPING(OpaqueFirst,
        ((void)mask, KorrinCallOpaqueFirstStub(height, pass, column, or_word, and_word)))
KEEPING(OpaqueSecond,
        ((void)mask, KorrinCallOpaqueSecondStub(height, pass, column, or_word, and_word)))
KEEPING(TransparentFirst,
        KorrinCallTransparentFirstStub(height, pass, column, mask, or_word, and_word))
KEEPING(TransparentSecond,
        KorrinCallTransparentSecondStub(height, pass, column, mask, or_word, and_word))

/* By table, stub and what to hand back. */
static Keeping *const keeping[2][2][2] = {
    {{KeepColumnOpaqueFirst, KeepMaskOpaqueFirst}, {KeepColumnOpaqueSecond, KeepMaskOpaqueSecond}},
    {{KeepColumnTransparentFirst, KeepMaskTransparentFirst},
     {KeepColumnTransparentSecond, KeepMaskTransparentSecond}},
};

void RunCall(void) {
  const int height = call.height;
  const int second = call.stub == 2;
  uint16_t *pass = pass_area + GUARD_WORDS;
  const struct KorrinEntryGeometry *entry;
  const unsigned char *rows;
#ifdef KORRIN_SCALERS_PACKED
  if (call.unpack && KorrinUnpackScalerTables(unpacked) != 0) return;
#endif
  if (call.transparent) {
    result.stub_offset = (uint32_t)((const char *)KorrinFindTransparentStub(height, call.stub) -
                                    KORRIN_TRANSPARENT_JUMP_TABLE);
    entry = KorrinGetTransparentGeometry(height);
    rows = KorrinGetTransparentSourceRows(height);
  } else {
    result.stub_offset = (uint32_t)((const char *)KorrinFindOpaqueStub(height, call.stub) -
                                    KORRIN_OPAQUE_JUMP_TABLE);
    entry = KorrinGetOpaqueGeometry(height);
    rows = KorrinGetOpaqueSourceRows(height);
  }
  result.routine_height = entry->routine_height;
  result.clip_shift = entry->clip_shift;
  result.words = entry->words;
  result.first_word = entry->first_word[second];
  result.first_source_row = rows[0];
  result.kept = keeping[call.transparent != 0][second][call.keep == kKeepMask](
      height, pass, ~call.column, ~call.mask, (uint16_t)call.or_word, (uint16_t)call.and_word);
  result.end_word = (int32_t)(end - pass);
  result.pass = (uint32_t)pass;
}
