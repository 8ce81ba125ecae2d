/*
 * Works out from a table entry which stubs jump at once; a zero-byte first advance counts as none.
 */
#include "fast_stubs.h"

FastStubs FastStubsOf(const TableEntry& entry) {
  FastStubs stubs{};
  stubs.first_jumps_at_once = !entry.first.advances || entry.first.advance_bytes == 0;
  stubs.first_advance_bytes = stubs.first_jumps_at_once ? 0 : entry.first.advance_bytes;
  stubs.second_jumps_at_once = entry.second.form == SecondStubForm::kNone;
  return stubs;
}
