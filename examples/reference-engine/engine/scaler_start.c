#include "scaler_start.h"

#include <korrin/scalers.h>

#ifdef KORRIN_SCALERS_PACKED
/* The code the unpacker writes, both files', kept for as long as the engine draws. */
static uint16_t scaler_code[KORRIN_UNPACKED_BYTES / 2];
#endif

int StartScalers(void) {
#ifdef KORRIN_SCALERS_PACKED
  return KorrinUnpackScalerTables(scaler_code);
#else
  return 0;
#endif
}
