// The fast layout's planner chooses every branch form from the byte counts of its plan; nothing
// else ties those counts to the code. Here the assembler's symbols say how long each routine of
// the fast files is, from its label to the next routine's label (or, for the last, the jump
// table's), which must be the plan's size of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fast_layout.h"
#include "target_files.h"

namespace {

TEST(FastPlan, EveryRoutineIsAsLongAsPlanned) {
  for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
    const TargetFile& target = TargetFileOf(kind, ScalerLayout::kFast);
    if (PathOf(target) != target.default_path) {
      GTEST_SKIP() << target.path_variable << " names another file than the generated one";
    }
    const LoadedScalerFile& loaded = LoadTargetFile(kind, ScalerLayout::kFast);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const ScalerTable table = BuildScalerTable(kind);
    std::vector<uint32_t> starts;
    for (int i = 0; i < table.routine_count; ++i) {
      uint32_t start = 0;
      ASSERT_TRUE(RoutineCodeOffset(loaded, table.routine_heights[i], &start))
          << loaded.path << ": routine " << table.routine_heights[i];
      starts.push_back(start);
    }
    starts.push_back(loaded.table);
    for (int i = 0; i < table.routine_count; ++i) {
      const int height = table.routine_heights[i];
      const auto index = static_cast<std::size_t>(i);
      EXPECT_EQ(static_cast<int>(starts[index + 1] - starts[index]),
                PlanFastRoutine(kind, height).code_bytes)
          << loaded.path << ": routine " << height;
    }
  }
}

}  // namespace
