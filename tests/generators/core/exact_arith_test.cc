// The integer evaluation of the numeric model: the shared rounding step on its own, the wide
// multiplication, and each primitive against the x87 hardware where the host has it.
#include "exact_arith.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "scale_walk.h"

namespace {

template <typename Value>
long double ToLongDouble(Value value) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.significand), value.exponent);
  return value.negative ? -magnitude : magnitude;
}

// For the checks that need no extended precision: -mlong-double-64 builds cannot call the C
// library's long double functions at all.
template <typename Value>
double ToDouble(Value value) {
  const double magnitude = std::ldexp(static_cast<double>(value.significand), value.exponent);
  return value.negative ? -magnitude : magnitude;
}

Binary64 FromDouble(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, kBinary64Bits));
  return Binary64{false, exponent - kBinary64Bits, significand};
}

struct RoundingCase {
  uint64_t significand;
  bool sticky;
  int bits;
  uint64_t expected;  // value after rounding, in units of the input's last bit
};

TEST(RoundToSignificand, RoundsToNearestWithTiesToEven) {
  const RoundingCase cases[] = {
      {0b1000, false, 3, 0b1000},    // exact: fits after dropping a zero
      {0b1001, false, 3, 0b1000},    // tie, kept part even: stays
      {0b1011, false, 3, 0b1100},    // tie, kept part odd: up to even
      {0b1001, true, 3, 0b1010},     // just above the tie: up
      {0b10011, false, 3, 0b10100},  // above half: up
      {0b10001, false, 3, 0b10000},  // below half: down
      {0b1111, false, 3, 0b10000},   // carry out of the top: a power of two
      {0b11111, false, 3, 0b100000}, // the same, two places dropped
      {0b101, false, 3, 0b101},      // already fits
      {0, false, 53, 0},             // zero
  };
  for (const RoundingCase& c : cases) {
    const RoundedValue rounded =
        RoundToSignificand(ExactValue{false, 0, Uint128{0, c.significand}}, c.sticky, c.bits);
    EXPECT_EQ(rounded.significand << rounded.exponent, c.expected)
        << "significand " << c.significand << " sticky " << c.sticky;
    // The invariant the carry case keeps: never more bits than asked for.
    EXPECT_LT(rounded.significand, uint64_t{1} << c.bits) << c.significand;
  }
}

TEST(RoundToSignificand, CarriesAcrossTheWordBoundary) {
  // 2^64 - 1 followed by a tie bit (exponent -1) rounds up to 2^64 * 2^0, which needs 65 bits:
  // it comes back as 2^63 * 2^1.
  const RoundedValue to_64 = RoundToSignificand(ExactValue{false, -1, Uint128{1, ~uint64_t{0}}},
                                                false, 64);
  EXPECT_EQ(to_64.significand, uint64_t{1} << 63);
  EXPECT_EQ(to_64.exponent, 1);
  // 53 bits of ones followed by a one: rounds up to 2^53, kept as 2^52 one place up.
  const RoundedValue to_53 = RoundToSignificand(
      ExactValue{false, -1, Uint128{0, (uint64_t{1} << 54) - 1}}, false, 53);
  EXPECT_EQ(to_53.significand, uint64_t{1} << 52);
  EXPECT_EQ(to_53.exponent, 1);
}

TEST(MultiplyWide, MatchesKnownProducts) {
  const Uint128 p = MultiplyWide(~uint64_t{0}, ~uint64_t{0});  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  EXPECT_EQ(p.hi, ~uint64_t{0} - 1);
  EXPECT_EQ(p.lo, 1u);
  EXPECT_EQ(BitLength(Uint128{1, 0}), 65);
  EXPECT_EQ(BitLength(Uint128{0, 0}), 0);
}

#if defined(__SIZEOF_INT128__)
TEST(MultiplyWide, MatchesTheCompilersWideProduct) {
  std::mt19937_64 random(4711);
  for (int i = 0; i < 100000; ++i) {
    // Operands of every width, so that the partial sums' carries are all exercised.
    const uint64_t a = random() >> (random() % 64);
    const uint64_t b = random() >> (random() % 64);
    const unsigned __int128 expected = static_cast<unsigned __int128>(a) * b;
    const Uint128 product = MultiplyWide(a, b);
    ASSERT_EQ(product.hi, static_cast<uint64_t>(expected >> 64)) << a << " * " << b;
    ASSERT_EQ(product.lo, static_cast<uint64_t>(expected)) << a << " * " << b;
  }
}
#endif

TEST(ExtendedQuotient, IsTheCorrectlyRoundedQuotient) {
  // 63 / 3 is exactly 21; 1 / 3 is 0xAAAA...AAAA|10 followed by a non-zero remainder, so the
  // dropped bits are a tie broken upward by the sticky remainder.
  const Extended exact = ExtendedQuotient(63, 3);
  EXPECT_EQ(std::ldexp(static_cast<double>(exact.significand), exact.exponent), 21.0);
  const Extended third = ExtendedQuotient(1, 3);
  EXPECT_EQ(third.significand, 0xAAAAAAAAAAAAAAABu);
  EXPECT_EQ(third.exponent, -65);
}

TEST(TruncAndFloor, CutTowardZero) {
  EXPECT_EQ(TruncToInt16(Extended{false, -1, 7}), 3);  // 3.5
  EXPECT_EQ(TruncToInt16(Extended{true, -1, 7}), -3);  // -3.5
  EXPECT_EQ(TruncToInt16(Extended{true, 0, 2961}), -2961);
  EXPECT_EQ(TruncToInt16(Binary64{false, -70, 5}), 0);  // tiny
  const Binary64 floored = FloorNonNegative(Binary64{false, -2, 0b1011});  // 2.75
  EXPECT_EQ(ToDouble(floored), 2.0);
  EXPECT_EQ(ToDouble(FloorNonNegative(Binary64{false, -80, 3})), 0.0);
}

// The walk's runs at one height, replayed operation by operation with the operands the walk meets:
// `probe_sum(probe)` for every probe of a run, the last the one that ends it, returns the next
// probe; `advance(pos, length, next_pos)` follows each run, with the position the walk went on
// from.
template <typename ProbeSum, typename Advance>
void ReplayRuns(int height, ProbeSum probe_sum, Advance advance) {
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  for (;;) {
    const Binary64 pos = walk.pos;
    if (!NextScaleRun(walk, run)) break;
    Binary64 probe = pos;
    for (int row = 0; row < run.length; ++row) probe = probe_sum(probe);
    advance(pos, run.length, walk.pos);
  }
}

// The widest exact value each step of the walk and the clip shift meets over every even height
// from 2 to 170, and the first height that meets it: the widths scale_walk.cc's comments state.
// Each step is the walk's own, replayed with the same primitives.
struct WidestValue {
  int bits = 0;
  int first_height = 0;
};

void Measure(WidestValue& widest, ExactValue value, int height) {
  const int bits = BitLength(value.significand);
  if (bits > widest.bits) widest = WidestValue{bits, height};
}

TEST(ExactWidths, WhatTheWalkAndTheClipShiftMeet) {
  WidestValue start_product, probe_sum, advance_product, position_sum, clip_product;
  for (int height = 2; height <= 170; height += 2) {
    const Extended q = ExtendedQuotient(SOURCE_SPAN, static_cast<uint32_t>(height - 1));
    const Binary64 step = RoundToBinary64(q);
    const int k = (height - VIEW_ROWS) / 2;
    Measure(clip_product, ExactProduct(q, k), height);
    if (height > VIEW_ROWS) Measure(start_product, ExactProduct(step, k), height);
    ReplayRuns(
        height,
        [&](Binary64 probe) {
          const ExactValue sum = ExactSum(step, probe);
          Measure(probe_sum, sum, height);
          return RoundToBinary64(RoundToExtended(sum));
        },
        [&](Binary64 pos, int length, Binary64) {
          const ExactValue advance = ExactProduct(step, length);
          Measure(advance_product, advance, height);
          Measure(position_sum, ExactSum(RoundToExtended(advance), pos), height);
        });
  }
  const struct {
    const char* what;
    WidestValue measured;
    int bits;
    int first_height;
  } widths[] = {
      {"start product step * clip rows", start_product, 58, 130},
      {"probe sum step + probe", probe_sum, 60, 134},
      {"advance product step * length", advance_product, 55, 128},
      {"position sum advance + pos", position_sum, 60, 134},
      {"clip shift product q * k", clip_product, 70, 2},
  };
  for (const auto& w : widths) {
    EXPECT_EQ(w.measured.bits, w.bits) << w.what;
    EXPECT_EQ(w.measured.first_height, w.first_height) << w.what;
  }
  // All but the last fit the extended format, so rounding them to it is exact.
  EXPECT_LE(position_sum.bits, kExtendedBits);
  EXPECT_GT(clip_product.bits, kExtendedBits);
}

// --- Cross-check against the x87 hardware --------------------------------------------------

bool HostHasX87LongDouble() { return LDBL_MANT_DIG == 64; }

#define SKIP_WITHOUT_X87()                                                              \
  if (!HostHasX87LongDouble())                                                          \
  GTEST_SKIP() << "long double here has a " << LDBL_MANT_DIG                            \
               << "-bit significand, not the x87 64-bit one; nothing to cross-check against"

// Each primitive, with its rounding, against the same operation on the hardware. Each returns
// the rounded value so the caller can go on with it.
template <typename A>
Extended CheckedExtendedSum(A a, Binary64 b) {
  const Extended mine = RoundToExtended(ExactSum(a, b));
  const long double hardware = ToLongDouble(a) + ToLongDouble(b);
  EXPECT_EQ(ToLongDouble(mine), hardware) << "sum " << static_cast<double>(ToLongDouble(a))
                                          << " + " << static_cast<double>(ToLongDouble(b));
  return mine;
}

template <typename A>
Extended CheckedExtendedProduct(A a, int factor) {
  const Extended mine = RoundToExtended(ExactProduct(a, factor));
  const long double hardware = ToLongDouble(a) * static_cast<long double>(factor);
  EXPECT_EQ(ToLongDouble(mine), hardware) << "product with " << factor;
  return mine;
}

Binary64 CheckedBinary64(Extended extended) {
  const Binary64 mine = RoundToBinary64(extended);
  volatile double hardware = static_cast<double>(ToLongDouble(extended));
  EXPECT_EQ(ToLongDouble(mine), static_cast<long double>(hardware));
  return mine;
}

Extended CheckedQuotient(uint32_t numerator, uint32_t divisor) {
  const Extended mine = ExtendedQuotient(numerator, divisor);
  const long double hardware = static_cast<long double>(numerator) / static_cast<long double>(divisor);
  EXPECT_EQ(ToLongDouble(mine), hardware) << numerator << " / " << divisor;
  return mine;
}

void CheckedTrunc(Extended value) {
  EXPECT_EQ(TruncToInt16(value), static_cast<int16_t>(ToLongDouble(value)));
}

TEST(HardwareCrossCheck, EveryOperationOfTheWalkAndClipShift) {
  SKIP_WITHOUT_X87();
  for (int height = 2; height <= 170; height += 2) {
    SCOPED_TRACE(height);
    const Extended q = CheckedQuotient(SOURCE_SPAN, static_cast<uint32_t>(height - 1));
    const Binary64 step = CheckedBinary64(q);
    const int k = (height - VIEW_ROWS) / 2;
    const Extended clip_product = CheckedExtendedProduct(q, k);
    CheckedTrunc(clip_product);
    EXPECT_EQ(TruncToInt16(clip_product), ClipShift(height));
    // The walk's own operands, step by step as it meets them.
    if (height > VIEW_ROWS) {
      const Binary64 start = CheckedBinary64(CheckedExtendedProduct(step, k));
      EXPECT_EQ(static_cast<long double>(std::floor(static_cast<double>(ToLongDouble(start)))),
                ToLongDouble(StartScaleWalk(height).pos));
    }
    ReplayRuns(
        height,
        [&](Binary64 probe) {
          const Extended sum = CheckedExtendedSum(step, probe);
          CheckedTrunc(sum);
          return CheckedBinary64(sum);
        },
        [&](Binary64 pos, int length, Binary64 next_pos) {
          const Extended advance = CheckedExtendedProduct(step, length);
          const Binary64 next = CheckedBinary64(CheckedExtendedSum(advance, pos));
          EXPECT_EQ(ToLongDouble(next), ToLongDouble(next_pos));
        });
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
    const Binary64 a = FromDouble(position(random));
    const Binary64 b = FromDouble(step(random));
    CheckedBinary64(CheckedExtendedSum(a, b));
    const int f = factor(random);
    CheckedTrunc(CheckedExtendedProduct(b, f));
    const Extended q = CheckedQuotient(small(random) % 64 + 1, small(random) % 169 + 1);
    CheckedBinary64(q);
    CheckedTrunc(CheckedExtendedProduct(q, f));
    CheckedBinary64(CheckedQuotient(small(random), small(random)));
    // An arbitrary 64-bit significand, ties included now and then.
    uint64_t bits = random() | (uint64_t{1} << 63);
    if (i % 8 == 0) bits = (bits & ~uint64_t{0x7ff}) | 0x400;
    CheckedBinary64(Extended{false, -60, bits});
    if (HasFailure()) return;
  }
}

}  // namespace
