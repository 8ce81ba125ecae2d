// Which instruction tests a source row's bit. The 68000 has one-word tests for the sign bit of
// a byte, word or long (bits 7, 15, 31); any other bit needs the two-word btst with an
// immediate bit number.
#ifndef KORRIN_GENERATORS_CORE_BIT_TEST_H
#define KORRIN_GENERATORS_CORE_BIT_TEST_H

enum class BitTest {
  kOutOfRange,  // not a bit of a 32-bit register: the generated text carries an error line
  kTstByte,     // bit 7
  kTstWord,     // bit 15
  kTstLong,     // bit 31
  kBtst,        // any other bit from 0 to 30
};

BitTest ChooseBitTest(int bit);

#endif  // KORRIN_GENERATORS_CORE_BIT_TEST_H
