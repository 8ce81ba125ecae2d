// The published geometry (docs/scaler-geometry.*, include/korrin/scaler_geometry.h) is worked out
// from the generators' own walk and table model. Here it meets the target checks' statement of
// the convention, written apart from both: the routine of every entry, the words a call writes,
// the first word through each stub, and the source row of every word.
#include <gtest/gtest.h>

#include <string>

#include "expected_effect.h"
#include "geometry.h"
#include "sampled_rows.h"

namespace {

TEST(PublishedGeometry, AgreesWithTheConventionAtEveryEntry) {
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    for (int entry = 2; entry <= LastEntryHeight(kind); entry += 2) {
      SCOPED_TRACE(std::string(DescriptionOf(kind).name) + " entry height " +
                   std::to_string(entry));
      const EntryGeometry geometry = GeometryOfEntry(kind, entry);
      const int routine = RoutineServingEntry(kind, entry);
      ASSERT_EQ(geometry.routine_height, routine);
      const SampledRoutine* sampled = SampledRoutineOf(routine);
      ASSERT_NE(sampled, nullptr);
      ASSERT_EQ(static_cast<int>(geometry.source_rows.size()), WordsPerCall(routine));
      ASSERT_EQ(sampled->words, WordsPerCall(routine));
      for (int word = 0; word < sampled->words; ++word) {
        EXPECT_EQ(geometry.source_rows[static_cast<std::size_t>(word)], sampled->source_rows[word])
            << "word " << word;
      }
      EXPECT_EQ(geometry.stubs[0].first_word, FirstWordThroughStub(routine, Stub::kFirst));
      EXPECT_EQ(geometry.stubs[1].first_word, FirstWordThroughStub(routine, Stub::kSecond));
      const int shift = ClipShiftOfRoutine(routine) > 0 ? ClipShiftOfRoutine(routine) : 0;
      EXPECT_EQ(geometry.stubs[1].column_shift, shift);
    }
  }
}

}  // namespace
