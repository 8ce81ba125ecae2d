#include "bit_test.h"

BitTest ChooseBitTest(int bit) {
  // The range first, then the three sign bits.
  if (bit < 0 || bit > 31) return BitTest::kOutOfRange;
  if (bit == 7) return BitTest::kTstByte;
  if (bit == 15) return BitTest::kTstWord;
  if (bit == 31) return BitTest::kTstLong;
  return BitTest::kBtst;
}
