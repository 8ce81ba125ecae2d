#include "incoming_flags.h"

#include "m68k_machine.h"

namespace {

// The 32 values in pairs {v, v ^ (N | C)}: v runs through the 16 values with C clear.
uint32_t PairedCcr(int position) {
  const uint32_t v = static_cast<uint32_t>(position / 2) << 1;
  return position % 2 == 0 ? v : v ^ (kM68kCcrN | kM68kCcrC);
}

}  // namespace

uint32_t IncomingCcr(int entry_height, Stub stub, int pattern_index) {
  // An even start keeps the pairs of patterns on the pairs of values.
  const int start = 2 * (entry_height / 2 * 5 + (stub == Stub::kSecond ? 3 : 0));
  return PairedCcr((pattern_index + start) % 32);
}
