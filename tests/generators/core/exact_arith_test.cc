// The integer evaluation of the numeric model: the shared rounding step on its own, and each
// primitive against the x87 hardware where the host has it.
#include "exact_arith.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "scale_walk.h"

namespace {

long double ToLongDouble(Float value) {
  long double magnitude = std::ldexp(static_cast<long double>(value.significand), value.exponent);
  return value.negative ? -magnitude : magnitude;
}

Float FromDouble(double value) {
  int exponent = 0;
  double fraction = std::frexp(value, &exponent);
  auto significand = static_cast<uint64_t>(std::ldexp(fraction, kBinary64Bits));
  return Float{false, exponent - kBinary64Bits, significand};
}

struct RoundingCase {
  uint64_t significand;
  bool sticky;
  int bits;
  uint64_t expected;  // value after rounding, in units of the input's last bit
};

TEST(RoundToSignificand, RoundsToNearestWithTiesToEven) {
  const RoundingCase cases[] = {
      {0b1000, false, 3, 0b1000},   // exact: fits after dropping a zero
      {0b1001, false, 3, 0b1000},   // tie, kept part even: stays
      {0b1011, false, 3, 0b1100},   // tie, kept part odd: up to even
      {0b1001, true, 3, 0b1010},    // just above the tie: up
      {0b10011, false, 3, 0b10100}, // above half: up
      {0b10001, false, 3, 0b10000}, // below half: down
      {0b1111, false, 3, 0b10000},  // carry out of the top: a power of two
      {0b101, false, 3, 0b101},     // already fits
      {0, false, 53, 0},            // zero
  };
  for (const RoundingCase& c : cases) {
    Float rounded = RoundToSignificand(ExactValue{false, 0, Uint128{0, c.significand}}, c.sticky,
                                       c.bits);
    uint64_t value = rounded.significand << rounded.exponent;
    EXPECT_EQ(value, c.expected) << "significand " << c.significand << " sticky " << c.sticky;
    EXPECT_LE(rounded.significand, (uint64_t{1} << c.bits)) << c.significand;
  }
}

TEST(RoundToSignificand, KeepsSixtyFourBitsAcrossTheWordBoundary) {
  // 2^64 - 1 followed by a tie bit rounds up to 2^65, one bit more than 64 can hold.
  ExactValue value{false, -1, Uint128{1, ~uint64_t{0}}};
  Float rounded = RoundToSignificand(value, false, 64);
  EXPECT_EQ(rounded.significand, uint64_t{1} << 63);
  EXPECT_EQ(rounded.exponent, 1);
}

TEST(MultiplyWide, MatchesKnownProducts) {
  Uint128 p = MultiplyWide(~uint64_t{0}, ~uint64_t{0});  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  EXPECT_EQ(p.hi, ~uint64_t{0} - 1);
  EXPECT_EQ(p.lo, 1u);
  Uint128 q = MultiplyWide(uint64_t{1} << 63, 47);
  EXPECT_EQ(q.hi, 23u);
  EXPECT_EQ(q.lo, uint64_t{1} << 63);
  EXPECT_EQ(BitLength(Uint128{1, 0}), 65);
}

TEST(ExtendedQuotient, IsTheCorrectlyRoundedQuotient) {
  // 63 / 3 is exactly 21; 1 / 3 is 0xAAAA...AAAA|10 followed by a non-zero remainder, so the
  // dropped bits are a tie broken upward by the sticky remainder.
  Float exact = ExtendedQuotient(63, 3);
  EXPECT_EQ(std::ldexp(static_cast<double>(exact.significand), exact.exponent), 21.0);
  Float third = ExtendedQuotient(1, 3);
  EXPECT_EQ(third.significand, 0xAAAAAAAAAAAAAAABu);
  EXPECT_EQ(third.exponent, -65);
}

TEST(TruncAndFloor, CutTowardZero) {
  EXPECT_EQ(TruncToInt16(Float{false, -1, 7}), 3);    // 3.5
  EXPECT_EQ(TruncToInt16(Float{true, -1, 7}), -3);    // -3.5
  EXPECT_EQ(TruncToInt16(Float{true, 0, 2961}), -2961);
  EXPECT_EQ(TruncToInt16(Float{false, -70, 5}), 0);   // tiny
  Float floored = FloorNonNegative(Float{false, -2, 0b1011});  // 2.75
  EXPECT_EQ(TruncToInt16(floored), 2);
  EXPECT_EQ(floored.significand << 62 >> 62, 0u);
}

// --- Cross-check against the x87 hardware --------------------------------------------------

bool HostHasX87LongDouble() { return LDBL_MANT_DIG == 64; }

#define SKIP_WITHOUT_X87()                                                              \
  if (!HostHasX87LongDouble())                                                          \
  GTEST_SKIP() << "long double here has a " << LDBL_MANT_DIG                            \
               << "-bit significand, not the x87 64-bit one; nothing to cross-check against"

// Each primitive, with its rounding, against the same operation on the hardware. Returns the
// rounded extended value so the caller can go on with it.
Float CheckedExtendedSum(Float a, Float b) {
  Float mine = RoundToExtended(ExactSum(a, b));
  long double hardware = ToLongDouble(a) + ToLongDouble(b);
  EXPECT_EQ(ToLongDouble(mine), hardware) << "sum " << static_cast<double>(ToLongDouble(a))
                                          << " + " << static_cast<double>(ToLongDouble(b));
  return mine;
}

Float CheckedExtendedProduct(Float a, int factor) {
  Float mine = RoundToExtended(ExactProduct(a, factor));
  long double hardware = ToLongDouble(a) * static_cast<long double>(factor);
  EXPECT_EQ(ToLongDouble(mine), hardware) << "product with " << factor;
  return mine;
}

Float CheckedBinary64(Float extended) {
  Float mine = RoundToBinary64(extended);
  volatile double hardware = static_cast<double>(ToLongDouble(extended));
  EXPECT_EQ(ToLongDouble(mine), static_cast<long double>(hardware));
  return mine;
}

Float CheckedQuotient(uint32_t numerator, uint32_t divisor) {
  Float mine = ExtendedQuotient(numerator, divisor);
  long double hardware = static_cast<long double>(numerator) / static_cast<long double>(divisor);
  EXPECT_EQ(ToLongDouble(mine), hardware) << numerator << " / " << divisor;
  return mine;
}

void CheckedTrunc(Float value) {
  EXPECT_EQ(TruncToInt16(value), static_cast<int16_t>(ToLongDouble(value)));
}

TEST(HardwareCrossCheck, EveryOperationOfTheWalkAndClipShift) {
  SKIP_WITHOUT_X87();
  for (int height = 2; height <= 170; height += 2) {
    SCOPED_TRACE(height);
    Float q = CheckedQuotient(SOURCE_SPAN, height - 1);
    Float step = CheckedBinary64(q);
    int k = (height - VIEW_ROWS) / 2;
    Float clip_product = CheckedExtendedProduct(q, k);
    CheckedTrunc(clip_product);
    EXPECT_EQ(TruncToInt16(clip_product), ClipShift(height));
    // The walk's own operands, step by step as it meets them.
    ScaleWalk walk = StartScaleWalk(height);
    if (height > VIEW_ROWS) {
      Float start = CheckedBinary64(CheckedExtendedProduct(step, k));
      EXPECT_EQ(static_cast<long double>(std::floor(static_cast<double>(ToLongDouble(start)))),
                ToLongDouble(walk.pos));
    }
    ScaleRun run{};
    for (;;) {
      Float pos = walk.pos;
      if (!NextScaleRun(walk, run)) break;
      Float probe = pos;
      for (int row = 0; row < run.length; ++row) {
        Float sum = CheckedExtendedSum(step, probe);
        CheckedTrunc(sum);
        probe = CheckedBinary64(sum);
      }
      Float advance = CheckedExtendedProduct(step, run.length);
      Float next = CheckedBinary64(CheckedExtendedSum(advance, pos));
      EXPECT_EQ(ToLongDouble(next), ToLongDouble(walk.pos));
    }
  }
}

TEST(HardwareCrossCheck, SeededRandomOperands) {
  SKIP_WITHOUT_X87();
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> position(0.0, 63.0);
  std::uniform_real_distribution<double> step(63.0 / 169.0, 63.0);
  std::uniform_int_distribution<int> factor(-47, 47);
  std::uniform_int_distribution<uint32_t> small(1, (1u << 31) - 1);
  for (int i = 0; i < 200000; ++i) {
    Float a = FromDouble(position(random));
    Float b = FromDouble(step(random));
    CheckedBinary64(CheckedExtendedSum(a, b));
    int f = factor(random);
    CheckedTrunc(CheckedExtendedProduct(b, f));
    Float q = CheckedQuotient(small(random) % 64 + 1, small(random) % 169 + 1);
    CheckedBinary64(q);
    CheckedTrunc(CheckedExtendedProduct(q, f));
    CheckedBinary64(CheckedQuotient(small(random), small(random)));
    // An arbitrary 64-bit significand, ties included now and then.
    uint64_t bits = random() | (uint64_t{1} << 63);
    if (i % 8 == 0) bits = (bits & ~uint64_t{0x7ff}) | 0x400;
    CheckedBinary64(Float{false, -60, bits});
    if (HasFailure()) return;
  }
}

}  // namespace
