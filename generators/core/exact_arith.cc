#include "exact_arith.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The operations below state the operand ranges they are exact for. The walk stays far inside
// them; should a future change leave them, stopping beats writing silently wrong code.
void RequireInRange(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "internal error: %s\n", what);
    std::abort();
  }
}

// Shifts by 0 to 127 places; bits shifted out are lost.
Uint128 ShiftLeft(Uint128 v, int n) {
  if (n == 0) return v;
  if (n >= 64) return Uint128{v.lo << (n - 64), 0};
  return Uint128{(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
}

Uint128 ShiftRight(Uint128 v, int n) {
  if (n == 0) return v;
  if (n >= 64) return Uint128{0, v.hi >> (n - 64)};
  return Uint128{v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
}

// The low n bits of v, n from 0 to 127.
Uint128 LowBits(Uint128 v, int n) {
  if (n == 0) return Uint128{0, 0};
  if (n >= 64) {
    uint64_t hi_mask = (n == 64) ? 0 : (~uint64_t{0} >> (128 - n));
    return Uint128{v.hi & hi_mask, v.lo};
  }
  return Uint128{0, v.lo & (~uint64_t{0} >> (64 - n))};
}

int Compare(Uint128 a, Uint128 b) {
  if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
  if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
  return 0;
}

// a + b; the caller keeps the sum below 2^128.
Uint128 Add(Uint128 a, Uint128 b) {
  uint64_t lo = a.lo + b.lo;
  uint64_t carry = lo < a.lo ? 1 : 0;
  return Uint128{a.hi + b.hi + carry, lo};
}

// Short division by a 32-bit divisor, one 32-bit limb at a time: each partial dividend is
// remainder * 2^32 + limb with remainder < divisor < 2^32, so it fits in 64 bits.
Uint128 DivideBySmall(Uint128 v, uint32_t divisor, uint32_t* remainder) {
  uint64_t limbs[4] = {v.hi >> 32, v.hi & 0xffffffffu, v.lo >> 32, v.lo & 0xffffffffu};
  uint64_t rem = 0;
  for (uint64_t& limb : limbs) {
    uint64_t partial = (rem << 32) | limb;
    limb = partial / divisor;
    rem = partial % divisor;
  }
  *remainder = static_cast<uint32_t>(rem);
  return Uint128{(limbs[0] << 32) | limbs[1], (limbs[2] << 32) | limbs[3]};
}

int BitLength64(uint64_t v) {
  int n = 0;
  while (v != 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

int BitLength(Uint128 value) {
  return value.hi != 0 ? 64 + BitLength64(value.hi) : BitLength64(value.lo);
}

// Four 32 x 32 -> 64 partial products; no partial sum exceeds 64 bits because each is added
// to at most two 32-bit halves.
Uint128 MultiplyWide(uint64_t a, uint64_t b) {
  uint64_t a_lo = a & 0xffffffffu, a_hi = a >> 32;
  uint64_t b_lo = b & 0xffffffffu, b_hi = b >> 32;
  uint64_t lo_lo = a_lo * b_lo;
  uint64_t hi_lo = a_hi * b_lo;
  uint64_t lo_hi = a_lo * b_hi;
  uint64_t hi_hi = a_hi * b_hi;
  uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffffu) + (lo_hi & 0xffffffffu);
  uint64_t lo = (middle << 32) | (lo_lo & 0xffffffffu);
  uint64_t hi = hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32);
  return Uint128{hi, lo};
}

Float RoundToSignificand(ExactValue value, bool sticky, int bits) {
  const int length = BitLength(value.significand);
  // 1. A value that already fits is returned unchanged. Callers that lost bits below the value
  //    (sticky) always pass more bits than are kept, so the lost bits sit below the rounding bit.
  if (length <= bits) {
    RequireInRange(!sticky, "inexact value without a rounding bit");
    return Float{value.negative, value.exponent, value.significand.lo};
  }
  // 2. Split into the kept high bits and the dropped low bits.
  int drop = length - bits;
  uint64_t kept = ShiftRight(value.significand, drop).lo;  // at most `bits` <= 64 bits
  Uint128 rest = LowBits(value.significand, drop);
  Uint128 half = ShiftLeft(Uint128{0, 1}, drop - 1);
  // 3. Round to nearest; on an exact tie (rest == half and nothing lost below) to even.
  int against_half = Compare(rest, half);
  bool round_up = against_half > 0 || (against_half == 0 && (sticky || (kept & 1) != 0));
  // 4. A carry out of the top bit leaves a power of two, which takes one bit less.
  if (round_up) {
    if (kept == ~uint64_t{0}) {
      kept = uint64_t{1} << 63;
      ++drop;
    } else {
      ++kept;
      if (bits < 64 && (kept >> bits) != 0) {
        kept >>= 1;
        ++drop;
      }
    }
  }
  return Float{value.negative, value.exponent + drop, kept};
}

Float RoundToExtended(ExactValue value) {
  return RoundToSignificand(value, false, kExtendedBits);
}

Float RoundToBinary64(Float value) {
  return RoundToSignificand(ExactFromFloat(value), false, kBinary64Bits);
}

ExactValue ExactFromFloat(Float value) {
  return ExactValue{value.negative, value.exponent, Uint128{0, value.significand}};
}

Float FloatFromInt(int32_t value) {
  int64_t wide = value;
  return Float{wide < 0, 0, static_cast<uint64_t>(wide < 0 ? -wide : wide)};
}

Float ExtendedQuotient(uint32_t numerator, uint32_t divisor) {
  RequireInRange(numerator > 0 && numerator < (1u << 31) && divisor > 0 && divisor < (1u << 31),
                 "quotient operands");
  // 1. Scale the numerator by 2^shift with shift = 65 + bit length of the divisor: the integer
  //    quotient then exceeds 2^65, so it has at least 66 bits, two more than the 64 kept, and
  //    the remainder only decides ties. numerator * 2^shift < 2^(31 + 96) fits in 128 bits.
  const int shift = 65 + BitLength64(divisor);
  Uint128 scaled = ShiftLeft(Uint128{0, numerator}, shift);
  // 2. Integer quotient and remainder.
  uint32_t remainder = 0;
  Uint128 quotient = DivideBySmall(scaled, divisor, &remainder);
  // 3. The one rounding of the division; a non-zero remainder is the sticky bit.
  return RoundToSignificand(ExactValue{false, -shift, quotient}, remainder != 0, kExtendedBits);
}

ExactValue ExactProduct(Float value, int32_t factor) {
  // A 64-bit significand times a factor of at most 2^31 in magnitude: at most 95 bits.
  int64_t wide = factor;
  uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  return ExactValue{value.negative != (wide < 0), value.exponent,
                    MultiplyWide(value.significand, magnitude)};
}

ExactValue ExactSum(Float a, Float b) {
  RequireInRange(!a.negative || a.significand == 0, "sum operand a is negative");
  RequireInRange(!b.negative || b.significand == 0, "sum operand b is negative");
  if (a.significand == 0) return ExactFromFloat(b);
  if (b.significand == 0) return ExactFromFloat(a);
  // 1. Align both significands to the lower exponent. Each operand has at most 64 bits and
  //    the walk's operands lie between 2^-2 and 2^12 with their lowest bit no lower than 2^-65,
  //    so the shift stays far below the 63 places that keep each aligned operand under 2^127.
  const int low = a.exponent < b.exponent ? a.exponent : b.exponent;
  const int shift_a = a.exponent - low;
  const int shift_b = b.exponent - low;
  RequireInRange(BitLength64(a.significand) + shift_a <= 127 &&
                     BitLength64(b.significand) + shift_b <= 127,
                 "sum operands too far apart");
  // 2. Both aligned operands are below 2^127, so their sum is below 2^128.
  Uint128 sum = Add(ShiftLeft(Uint128{0, a.significand}, shift_a),
                    ShiftLeft(Uint128{0, b.significand}, shift_b));
  return ExactValue{false, low, sum};
}

int16_t TruncToInt16(Float value) {
  uint64_t magnitude = 0;
  if (value.significand != 0) {
    if (value.exponent >= 0) {
      RequireInRange(BitLength64(value.significand) + value.exponent <= 15, "truncation range");
      magnitude = value.significand << value.exponent;
    } else if (value.exponent > -64) {
      magnitude = value.significand >> -value.exponent;
    }
  }
  RequireInRange(magnitude <= 32767, "truncation range");
  int32_t result = static_cast<int32_t>(magnitude);
  return static_cast<int16_t>(value.negative ? -result : result);
}

Float FloorNonNegative(Float value) {
  RequireInRange(!value.negative || value.significand == 0, "floor of a negative value");
  if (value.exponent >= 0) return value;
  if (value.exponent <= -64) return Float{false, 0, 0};
  const int fraction_bits = -value.exponent;
  uint64_t whole = (value.significand >> fraction_bits) << fraction_bits;
  return Float{false, value.exponent, whole};
}
