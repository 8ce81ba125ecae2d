#include "exact_arith.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The number of significant bits of v. The one place that depends on the compiler: GCC and
// Clang count leading zeros in one instruction, anything else counts in a loop.
int BitLength64(uint64_t v) {
#if defined(__GNUC__) || defined(__clang__)
  return v == 0 ? 0 : 64 - __builtin_clzll(v);
#else
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
#endif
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
    const uint64_t hi_mask = n == 64 ? 0 : ~uint64_t{0} >> (128 - n);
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
  const uint64_t lo = a.lo + b.lo;
  const uint64_t carry = lo < a.lo ? 1 : 0;
  return Uint128{a.hi + b.hi + carry, lo};
}

// Short division by a 32-bit divisor, one 32-bit limb at a time: each partial dividend is
// remainder * 2^32 + limb with remainder < divisor < 2^32, so it fits in 64 bits.
Uint128 DivideBySmall(Uint128 v, uint32_t divisor, uint32_t* remainder) {
  uint64_t limbs[4] = {v.hi >> 32, v.hi & 0xffffffffu, v.lo >> 32, v.lo & 0xffffffffu};
  uint64_t rem = 0;
  for (uint64_t& limb : limbs) {
    const uint64_t partial = (rem << 32) | limb;
    limb = partial / divisor;
    rem = partial % divisor;
  }
  *remainder = static_cast<uint32_t>(rem);
  return Uint128{(limbs[0] << 32) | limbs[1], (limbs[2] << 32) | limbs[3]};
}

// The largest significand of `bits` bits, 1 to 64.
uint64_t AllOnes(int bits) { return bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

ExactValue Widen(bool negative, int exponent, uint64_t significand) {
  return ExactValue{negative, exponent, Uint128{0, significand}};
}

ExactValue ProductOf(bool negative, int exponent, uint64_t significand, int32_t factor) {
  const int64_t wide = factor;
  const auto magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  return ExactValue{negative != (wide < 0), exponent, MultiplyWide(significand, magnitude)};
}

ExactValue SumOf(bool a_negative, int a_exponent, uint64_t a, bool b_negative, int b_exponent,
                 uint64_t b) {
  RequireExactBound((!a_negative || a == 0) && (!b_negative || b == 0), "a negative sum operand");
  if (a == 0) return Widen(false, b_exponent, b);
  if (b == 0) return Widen(false, a_exponent, a);
  // 1. Align both significands to the lower exponent. Each aligned operand must stay below
  //    2^127 so that the sum fits in 128 bits; the walk's sums need at most 59 places.
  const int low = a_exponent < b_exponent ? a_exponent : b_exponent;
  const int shift_a = a_exponent - low;
  const int shift_b = b_exponent - low;
  RequireExactBound(BitLength64(a) + shift_a <= 127 && BitLength64(b) + shift_b <= 127,
                    "sum operands too far apart for 128 bits");
  // 2. The exact sum.
  return ExactValue{false, low,
                    Add(ShiftLeft(Uint128{0, a}, shift_a), ShiftLeft(Uint128{0, b}, shift_b))};
}

int16_t TruncOf(bool negative, int exponent, uint64_t significand) {
  uint64_t magnitude = 0;
  if (significand != 0) {
    if (exponent >= 0) {
      RequireExactBound(BitLength64(significand) + exponent <= 15, "truncation range");
      magnitude = significand << exponent;
    } else if (exponent > -64) {
      magnitude = significand >> -exponent;
    }
  }
  RequireExactBound(magnitude <= 32767, "truncation range");
  const auto result = static_cast<int32_t>(magnitude);
  return static_cast<int16_t>(negative ? -result : result);
}

}  // namespace

void RequireExactBound(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "internal error: %s\n", what);
    std::abort();
  }
}

int BitLength(Uint128 value) {
  return value.hi != 0 ? 64 + BitLength64(value.hi) : BitLength64(value.lo);
}

// Four 32 x 32 -> 64 partial products. `middle` adds three quantities below 2^32, so it stays
// below 2^34. `hi` adds a partial product of up to 64 bits to three smaller quantities, but its
// sum is exactly the high word of a * b, and a * b < 2^128, so that fits in 64 bits too.
Uint128 MultiplyWide(uint64_t a, uint64_t b) {
  const uint64_t a_lo = a & 0xffffffffu, a_hi = a >> 32;
  const uint64_t b_lo = b & 0xffffffffu, b_hi = b >> 32;
  const uint64_t lo_lo = a_lo * b_lo;
  const uint64_t hi_lo = a_hi * b_lo;
  const uint64_t lo_hi = a_lo * b_hi;
  const uint64_t hi_hi = a_hi * b_hi;
  const uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffffu) + (lo_hi & 0xffffffffu);
  const uint64_t lo = (middle << 32) | (lo_lo & 0xffffffffu);
  const uint64_t hi = hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32);
  return Uint128{hi, lo};
}

RoundedValue RoundToSignificand(ExactValue value, bool sticky, int bits) {
  RequireExactBound(bits >= 1 && bits <= 64, "rounding width");
  const int length = BitLength(value.significand);
  // 1. A value that already fits is returned unchanged. A caller that lost bits below the value
  //    (sticky) always passes more bits than are kept, so the lost bits lie below the rounding
  //    bit and only break ties.
  if (length <= bits) {
    RequireExactBound(!sticky, "an inexact value without a rounding bit");
    return RoundedValue{value.negative, value.exponent, value.significand.lo};
  }
  // 2. Split into the kept high bits (exactly `bits` of them) and the dropped low bits.
  int drop = length - bits;
  uint64_t kept = ShiftRight(value.significand, drop).lo;
  const Uint128 rest = LowBits(value.significand, drop);
  const Uint128 half = ShiftLeft(Uint128{0, 1}, drop - 1);
  // 3. To nearest; on an exact tie (rest == half and nothing lost below) to the even neighbour.
  const int against_half = Compare(rest, half);
  const bool round_up = against_half > 0 || (against_half == 0 && (sticky || (kept & 1) != 0));
  // 4. Invariant: the result has at most `bits` bits. Rounding up all ones carries out of the
  //    top; the value is then the power of two one place up, written with one bit. The value is
  //    the same either way, so no output depends on this step (the walk meets it once, at height
  //    100, where a probe just below 8 rounds to 8.0); what depends on it is the invariant that
  //    a Binary64 holds at most 53 bits and an Extended at most 64, in which the exactness bounds
  //    of the later sums and products are stated.
  if (round_up) {
    if (kept == AllOnes(bits)) {
      kept = uint64_t{1} << (bits - 1);
      ++drop;
    } else {
      ++kept;
    }
  }
  return RoundedValue{value.negative, value.exponent + drop, kept};
}

Extended RoundToExtended(ExactValue value) {
  const RoundedValue r = RoundToSignificand(value, false, kExtendedBits);
  return Extended{r.negative, r.exponent, r.significand};
}

Binary64 RoundToBinary64(Extended value) {
  const RoundedValue r = RoundToSignificand(Widen(value.negative, value.exponent,
                                                  value.significand),
                                            false, kBinary64Bits);
  return Binary64{r.negative, r.exponent, r.significand};
}

bool FitsExtended(ExactValue value) { return BitLength(value.significand) <= kExtendedBits; }

Extended ExtendedQuotient(uint32_t numerator, uint32_t divisor) {
  RequireExactBound(numerator > 0 && numerator < (1u << 31) && divisor > 0 && divisor < (1u << 31),
                    "quotient operands");
  // 1. Scale the numerator by 2^shift with shift = 65 + bit length of the divisor: the integer
  //    quotient then exceeds 2^65, so it has at least 66 bits, two more than the 64 kept, and
  //    the remainder only decides ties. numerator * 2^shift < 2^(31 + 96) fits in 128 bits.
  const int shift = 65 + BitLength64(divisor);
  const Uint128 scaled = ShiftLeft(Uint128{0, numerator}, shift);
  // 2. Integer quotient and remainder.
  uint32_t remainder = 0;
  const Uint128 quotient = DivideBySmall(scaled, divisor, &remainder);
  // 3. The one rounding of the division; a non-zero remainder is the sticky bit.
  const RoundedValue r =
      RoundToSignificand(ExactValue{false, -shift, quotient}, remainder != 0, kExtendedBits);
  return Extended{r.negative, r.exponent, r.significand};
}

ExactValue ExactProduct(Binary64 value, int32_t factor) {
  return ProductOf(value.negative, value.exponent, value.significand, factor);
}

ExactValue ExactProduct(Extended value, int32_t factor) {
  return ProductOf(value.negative, value.exponent, value.significand, factor);
}

ExactValue ExactSum(Binary64 a, Binary64 b) {
  return SumOf(a.negative, a.exponent, a.significand, b.negative, b.exponent, b.significand);
}

ExactValue ExactSum(Extended a, Binary64 b) {
  return SumOf(a.negative, a.exponent, a.significand, b.negative, b.exponent, b.significand);
}

int16_t TruncToInt16(Extended value) {
  return TruncOf(value.negative, value.exponent, value.significand);
}

int16_t TruncToInt16(Binary64 value) {
  return TruncOf(value.negative, value.exponent, value.significand);
}

Binary64 FloorNonNegative(Binary64 value) {
  RequireExactBound(!value.negative || value.significand == 0, "floor of a negative value");
  if (value.exponent >= 0) return value;
  // A significand below 2^53 with 64 or more places of fraction is below 1.
  if (value.exponent <= -64) return Binary64{false, 0, 0};
  const int fraction_bits = -value.exponent;
  const uint64_t whole = (value.significand >> fraction_bits) << fraction_bits;
  return Binary64{false, value.exponent, whole};
}
