/* sprite_delta as the C interface declares it and as the derived transparent C part defines it,
 * in one translation unit: a difference between the two is a compile error. */
#define INTERNAL_REFERENCED
#include <korrin/scalers.h>

#include "transparent_scalers_data.c"
