// Exact evaluation of the scale walk's floating-point model.
//
// The generated code depends on where a handful of floating-point roundings fall, so the
// arithmetic is done here in integers: every sum and product is first formed exactly, and the
// only roundings are the ones the model names, to the two formats it uses, each through the one
// rounding routine RoundToSignificand:
//   - Extended: the x87 80-bit extended format, a 64-bit significand;
//   - Binary64: IEEE 754 binary64 (a C double), a 53-bit significand.
// The two are distinct types, so a binary64 quantity cannot stand where an extended one is meant
// without a visible conversion. Nothing here touches the host's floating-point unit, so the
// result is the same on x86-64, ARM64, 32-bit x86 and under -ffast-math.
//
// All integer types are fixed-width; the 128-bit intermediate is a pair of uint64_t, because
// 32-bit hosts have no __int128. Exponents are plain ints: the walk's values lie between 2^-70
// and 2^12, far from any exponent limit of either format, so neither overflow nor subnormals
// arise and none is modelled.
#ifndef KORRIN_GENERATORS_CORE_EXACT_ARITH_H
#define KORRIN_GENERATORS_CORE_EXACT_ARITH_H

#include <cstdint>

// An unsigned 128-bit integer.
struct Uint128 {
  uint64_t hi;
  uint64_t lo;
};

// An exact intermediate: (negative ? -1 : 1) * significand * 2^exponent, up to 128 bits.
struct ExactValue {
  bool negative;
  int exponent;
  Uint128 significand;
};

// (negative ? -1 : 1) * significand * 2^exponent with at most 64 significant bits. The
// significand need not be normalised; zero is a zero significand.
struct Extended {
  bool negative;
  int exponent;
  uint64_t significand;
};

// The same with at most 53 significant bits.
struct Binary64 {
  bool negative;
  int exponent;
  uint64_t significand;
};

constexpr int kExtendedBits = 64;  // x87 extended: 64-bit significand, explicit integer bit
constexpr int kBinary64Bits = 53;  // binary64: 52 stored bits plus the hidden bit

// A rounded significand and its exponent; what RoundToSignificand returns.
struct RoundedValue {
  bool negative;
  int exponent;
  uint64_t significand;  // below 2^bits for the `bits` asked for
};

// The one rounding routine: rounds `value`, with `sticky` set when non-zero bits were lost below
// its last bit, to at most `bits` significant bits (1 to 64), to nearest, ties to even.
RoundedValue RoundToSignificand(ExactValue value, bool sticky, int bits);

// The model's two roundings.
Extended RoundToExtended(ExactValue value);
Binary64 RoundToBinary64(Extended value);

// Stops the program with "internal error: <what>" when a bound the model's exactness relies on
// does not hold. The bounds are far from being reached with the built-in heights; a change that
// left them would otherwise write silently wrong code.
void RequireExactBound(bool holds, const char* what);

// True when the value needs no rounding to the extended format: the model's rounding there is
// the identity.
bool FitsExtended(ExactValue value);

// numerator / divisor rounded once to the extended format; both positive and below 2^31.
Extended ExtendedQuotient(uint32_t numerator, uint32_t divisor);

// value * factor, exactly: a 64-bit significand times a factor of at most 2^31 in magnitude has
// at most 95 bits.
ExactValue ExactProduct(Binary64 value, int32_t factor);
ExactValue ExactProduct(Extended value, int32_t factor);

// a + b, exactly; both zero or positive.
ExactValue ExactSum(Binary64 a, Binary64 b);
ExactValue ExactSum(Extended a, Binary64 b);

// Truncation toward zero to a signed 16-bit integer; the magnitude must be below 2^15.
int16_t TruncToInt16(Extended value);
int16_t TruncToInt16(Binary64 value);

// The largest whole number not above a non-negative value.
Binary64 FloorNonNegative(Binary64 value);

// Helpers on Uint128, exposed for the tests.
int BitLength(Uint128 value);
Uint128 MultiplyWide(uint64_t a, uint64_t b);

#endif  // KORRIN_GENERATORS_CORE_EXACT_ARITH_H
