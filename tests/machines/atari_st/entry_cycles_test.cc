// Cycles of calls through both jump tables of the standard layout on the ST, against counts worked
// out by hand from the instructions' bus sequences. The ST starts every bus access on a 4-cycle
// boundary, so a call costs its zero-wait cycles plus 2 wherever idle cycles leave an access off
// the boundary: after the stub's jmp (2 idle before its fetches), a bra.s (likewise), a branch
// taken after tst (its 2 idle follow tst's access) and a branch not taken after btst (btst's 2 idle
// and the branch's 4). A branch taken after btst (2 + 2 idle) and one not taken after tst (4 idle)
// cost nothing extra, nor does a stub's lsr.l #1 followed by nop and jmp more than 2 each (lsr's 6
// idle, then the nop's access; the jmp's 2 idle).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "st_entry_cycles.h"
#include "target_files.h"

namespace {

struct Count {
  int entry_height;
  int stub;  // 1 or 2
  uint32_t d0;
  uint32_t d3;
  int cycles;
  const char* how;
};

void CheckCounts(ScalerKind kind, const std::vector<Count>& counts) {
  const LoadedScalerFile& loaded = LoadTargetFile(kind, ScalerLayout::kStandard);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  std::vector<StEntryCall> calls;
  for (const Count& count : counts) {
    StEntryCall call;
    call.entry_height = count.entry_height;
    call.stub = count.stub;
    call.d0 = count.d0;
    call.d3 = count.d3;
    calls.push_back(call);
  }
  std::vector<int> cycles;
  std::string error;
  ASSERT_TRUE(MeasureEntryCycles(loaded, calls, &cycles, &error)) << error;
  ASSERT_EQ(cycles.size(), counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(cycles[i], counts[i].cycles)
        << loaded.path << ", entry height " << counts[i].entry_height << ", stub "
        << counts[i].stub << ": " << counts[i].how;
  }
}

TEST(StEntryCycles, OpaqueCallsCostWhatTheirBusAccessesGive) {
  CheckCounts(ScalerKind::kOpaque,
              {{2, 1, ~0u, 0, 64, "all OR: 62 at zero wait, +2 jmp"},
               {2, 1, 0u, 0, 68, "all AND: 64, +2 jmp, +2 bpl taken after tst"},
               {4, 1, ~0u, 0, 108, "all OR: 102, +2 jmp, +2 bra.s, +2 beq not taken after btst"},
               {4, 1, 0u, 0, 100, "all AND: 96, +2 jmp, +2 bpl taken after tst"},
               {46, 1, ~0u, 0, 1024, "all OR: 936, +2 jmp, +2 for each of 22 bra.s and 21 btst"},
               {100, 2, 0u, 0, 1212,
                "clipped, all AND: 1204, +2 lsr.l #1, +2 jmp, +2 for each of 2 bpl taken"},
               {100, 2, ~0u, 0, 1552,
                "clipped, all OR: 1434, +4 stub, +2 for each of 29 bra.s and 28 btst"}});
}

TEST(StEntryCycles, TransparentCallsCostWhatTheirBusAccessesGive) {
  CheckCounts(ScalerKind::kTransparent,
              {{2, 1, ~0u, 0u, 52, "all skipped: 50, +2 jmp"},
               {2, 1, ~0u, ~0u, 80, "all OR: 76, +2 jmp, +2 bmi taken after tst"},
               {2, 1, 0u, ~0u, 84, "all AND: 78, +2 jmp, +2 each for bmi and bpl taken"}});
}

// Traced, each instruction's start: the stub's adda.w (12) and jmp (10, +2 waiting after its
// idle cycles), then routine 4 with every row ORed: tst.l 4, bpl.s not taken 8, or.w 12, bra.s
// 10 + 2, btst 10, beq.s not taken 8 + 2 (btst's 2 idle and its own 4 leave its fetch off the
// boundary), or.w 12, rts 16.
TEST(StEntryTrace, GivesWhereEachInstructionStartsAndWhen) {
  const LoadedScalerFile& loaded = LoadTargetFile(ScalerKind::kOpaque, ScalerLayout::kStandard);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  StEntryCall call;
  call.entry_height = 4;
  call.d0 = ~0u;
  std::vector<StStep> steps;
  int cycles = 0;
  std::string error;
  ASSERT_TRUE(TraceEntryCall(loaded, call, &steps, &cycles, &error)) << error;
  const int starts[] = {0, 12, 24, 28, 36, 48, 60, 70, 80, 92};
  ASSERT_EQ(steps.size(), std::size(starts));
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].clock, starts[i]) << i;
  EXPECT_EQ(cycles, 108);
  uint32_t routine = 0;
  ASSERT_TRUE(RoutineCodeOffset(loaded, 4, &routine));
  EXPECT_EQ(steps[0].offset, StubCodeOffset(loaded, 4, 1));
  EXPECT_EQ(steps[1].offset, StubCodeOffset(loaded, 4, 1) + 4);
  EXPECT_EQ(steps[2].offset, routine);
  EXPECT_EQ(steps[3].offset, routine + 2);
}

}  // namespace
