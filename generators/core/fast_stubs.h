// The stubs of the fast layout's jump table. A stub whose set-up changes nothing is the jmp
// alone, followed by 4 bytes that are never run, so that the entries keep their size and place;
// the first stub advances %a0 with lea (which, like adda, leaves the condition codes alone).
#ifndef KORRIN_GENERATORS_CORE_FAST_STUBS_H
#define KORRIN_GENERATORS_CORE_FAST_STUBS_H

#include "scaler_tables.h"

struct FastStubs {
  bool first_jumps_at_once;   // no advance: jmp, then padding
  int first_advance_bytes;    // otherwise lea first_advance_bytes(%a0),%a0, then jmp
  bool second_jumps_at_once;  // the second set-up does nothing: jmp, then padding
};

FastStubs FastStubsOf(const TableEntry& entry);

#endif  // KORRIN_GENERATORS_CORE_FAST_STUBS_H
