// The checks' own statement of the convention, held together: the pinned sampling against the
// numbers the engine relies on (the words per call, the source row a clipped routine starts at),
// and worked calls of the expected effect.
#include <gtest/gtest.h>

#include <set>

#include "expected_effect.h"
#include "sampled_rows.h"

namespace {

TEST(Convention, PinnedSamplingAgreesWithTheStatedNumbers) {
  std::set<int> routine_heights;
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const int last_entry = kind == ScalerKind::kOpaque ? 170 : 120;
    for (int entry = 2; entry <= last_entry; entry += 2) {
      routine_heights.insert(RoutineServingEntry(kind, entry));
    }
  }
  EXPECT_EQ(static_cast<int>(routine_heights.size()), kSampledRoutineCount);
  for (int height : routine_heights) {
    const SampledRoutine* sampled = SampledRoutineOf(height);
    ASSERT_NE(sampled, nullptr) << "no pinned rows for routine height " << height;
    EXPECT_EQ(sampled->words, WordsPerCall(height)) << "routine height " << height;
    // A clipped routine starts at the source row its second stub brings to bit 31.
    EXPECT_EQ(sampled->source_rows[0], ClipShiftOfRoutine(height)) << "routine height " << height;
    for (int i = 1; i < sampled->words; ++i) {
      const int step = sampled->source_rows[i] - sampled->source_rows[i - 1];
      EXPECT_TRUE(step >= 0 && sampled->source_rows[i] <= 31)
          << "routine height " << height << ", word " << i;
    }
  }
}

struct WorkedCall {
  ScalerKind kind;
  int entry_height;
  Stub stub;
  ScalerInput in;
  int routine_height;
  uint32_t d0;
  uint32_t d3;
  int first_word;  // of the writes, or -1 when there are none
  int words;
  int end_word;
};

TEST(Convention, WorkedCalls) {
  const auto opaque = ScalerKind::kOpaque;
  const auto transparent = ScalerKind::kTransparent;
  const WorkedCall calls[] = {
      // Height 2 ends on word 47 like every column through the first stub.
      {opaque, 2, Stub::kFirst, {~0u, 0}, 2, ~0u, 0, 47, 1, 48},
      // 66 to 94 write one word more, up to word 48.
      {opaque, 66, Stub::kFirst, {0, 0}, 66, 0, 0, 15, 34, 49},
      // 134 shares routine 130 and its shift of 8; 170 shares 166, rotated right by 13.
      {opaque, 134, Stub::kSecond, {0x80000000u, 0}, 130, 0x00800000u, 0, 0, 48, 48},
      {opaque, 170, Stub::kSecond, {0x00001fffu, 0}, 166, 0xfff80000u, 0, 0, 48, 48},
      // The transparent 96 runs routine 94 one word on; a mask of 0 passes over every run but
      // the last, which returns at once.
      {transparent, 96, Stub::kFirst, {~0u, 0}, 94, ~0u, 0, -1, 0, 47},
      {transparent, 120, Stub::kSecond, {~0u, ~0u}, 118, 0x07ffffffu, 0x07ffffffu, 0, 48, 48},
  };
  for (const WorkedCall& c : calls) {
    const ExpectedEffect effect = ExpectEffect(c.kind, c.entry_height, c.stub, c.in);
    const std::string where = std::string(c.kind == opaque ? "opaque" : "transparent") +
                              " entry " + std::to_string(c.entry_height) + ", " +
                              StubName(c.stub);
    EXPECT_EQ(effect.routine_height, c.routine_height) << where;
    EXPECT_EQ(effect.d0, c.d0) << where;
    EXPECT_EQ(effect.d3, c.d3) << where;
    EXPECT_EQ(static_cast<int>(effect.writes.size()), c.words) << where;
    EXPECT_EQ(effect.writes.empty() ? -1 : effect.writes[0].word, c.first_word) << where;
    EXPECT_EQ(effect.end_word, c.end_word) << where;
  }
}

}  // namespace
