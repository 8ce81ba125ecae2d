// Exact evaluation of the scale walk's floating-point model.
//
// The generated code depends on where a handful of floating-point roundings fall, so the
// arithmetic is done here in integers: every sum and product is first formed exactly, and
// the only roundings are the ones the model names (to a 64-bit significand, the x87
// extended format, and to binary64, the 53-bit significand of a C double), each through
// RoundToSignificand. Nothing here touches the host's floating-point unit, so the result is
// the same on x86-64, ARM64, 32-bit x86 and under -ffast-math.
//
// All integer types are fixed-width; the 128-bit intermediate is a pair of uint64_t, because
// 32-bit hosts have no __int128.
#ifndef KORRIN_GENERATORS_CORE_EXACT_ARITH_H
#define KORRIN_GENERATORS_CORE_EXACT_ARITH_H

#include <cstdint>

// An unsigned 128-bit integer.
struct Uint128 {
  uint64_t hi;
  uint64_t lo;
};

// An exact intermediate: value = (negative ? -1 : 1) * significand * 2^exponent.
struct ExactValue {
  bool negative;
  int exponent;
  Uint128 significand;
};

// A rounded value: (negative ? -1 : 1) * significand * 2^exponent with at most 64 significant
// bits (an extended-format value) or at most 53 (a binary64 value). The significand need not be
// normalised; zero is a zero significand.
struct Float {
  bool negative;
  int exponent;
  uint64_t significand;
};

// Significand widths of the two formats of the model.
constexpr int kExtendedBits = 64;  // x87 80-bit extended: 64-bit significand, explicit integer bit
constexpr int kBinary64Bits = 53;  // IEEE 754 binary64: 52 stored bits plus the hidden bit

// The one rounding routine: round `value`, with `sticky` set when non-zero bits were lost
// below its last bit, to at most `bits` significant bits (1 to 64), to nearest, ties to even.
Float RoundToSignificand(ExactValue value, bool sticky, int bits);

Float RoundToExtended(ExactValue value);
Float RoundToBinary64(Float value);

// Widening without rounding.
ExactValue ExactFromFloat(Float value);
Float FloatFromInt(int32_t value);

// numerator / divisor rounded once to the extended format. Both operands are positive and below
// 2^31.
Float ExtendedQuotient(uint32_t numerator, uint32_t divisor);

// value * factor, exactly.
ExactValue ExactProduct(Float value, int32_t factor);

// a + b, exactly; both operands are zero or positive.
ExactValue ExactSum(Float a, Float b);

// Truncation toward zero to a signed 16-bit integer; the value's magnitude is below 2^15.
int16_t TruncToInt16(Float value);

// Largest whole number not above a non-negative value, as a value of the same format.
Float FloorNonNegative(Float value);

// Helpers on Uint128, exposed for the tests.
int BitLength(Uint128 value);
Uint128 MultiplyWide(uint64_t a, uint64_t b);

#endif  // KORRIN_GENERATORS_CORE_EXACT_ARITH_H
