// The fast layout's plan on its own: that it draws what the walk says (run through a small
// interpreter of the plan, for every bit pattern class), that its segments and branch forms are
// the ones its rules choose, and what the stubs become.
#include "fast_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fast_stubs.h"
#include "fast_text.h"
#include "scaler_tables.h"
#include "test_support.h"

namespace {

struct PlannedRoutine {
  ScalerKind kind;
  int height;
  FastRoutinePlan plan;
};

// Every routine of both files with its plan, planned once for all the tests below.
const std::vector<PlannedRoutine>& EveryRoutine() {
  static const std::vector<PlannedRoutine> routines = [] {
    std::vector<PlannedRoutine> all;
    for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
      const ScalerTable table = BuildScalerTable(kind);
      for (int i = 0; i < table.routine_count; ++i) {
        const int height = table.routine_heights[i];
        all.push_back({kind, height, PlanFastRoutine(kind, height)});
      }
    }
    return all;
  }();
  return routines;
}

std::vector<ScaleRun> RunsOf(int height) {
  std::vector<ScaleRun> runs;
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) runs.push_back(run);
  return runs;
}

std::string Where(const PlannedRoutine& routine) {
  return std::string(DescriptionOf(routine.kind).name) + " " + std::to_string(routine.height);
}

int TargetIndex(const FastRoutinePlan& plan, const FastItem& branch) {
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    if (item.run != branch.target_run) continue;
    const bool to_chain = item.chain == branch.target_chain;
    const bool found = branch.to_trampoline ? item.kind == FastItemKind::kTrampoline
                       : branch.to_draw     ? item.kind == FastItemKind::kDrawLabel && to_chain
                                            : item.kind == FastItemKind::kBlockLabel && to_chain;
    if (found) return i;
  }
  return -1;
}

bool IsBranchItem(const FastItem& item) {
  return item.kind == FastItemKind::kBranch || item.kind == FastItemKind::kJump ||
         item.kind == FastItemKind::kTrampoline;
}

// What a test finds: the bit itself, or for a cmpi whether the byte or word is at least the
// value (carry clear), which is what the branch after it reads.
bool TestFinds(const FastItem& test, uint32_t bits) {
  if (test.compare_bytes == 0) return ((bits >> test.bit) & 1u) != 0;
  const uint32_t width = test.compare_bytes == 1 ? 0xffu : 0xffffu;
  return (bits & width) >= static_cast<uint32_t>(test.compare_value);
}

// What a call does, as a list of words: 'o' ORed, 'a' ANDed, 's' passed over.
struct PlanRun {
  std::string words;
  std::string fault;
};

// Follows the plan from its first item with the colour and mask bits given.
PlanRun RunPlan(const FastRoutinePlan& plan, uint32_t colour, uint32_t mask) {
  PlanRun result;
  bool bit_set = false;
  int i = 0;
  for (int steps = 0; steps < 10000; ++steps) {
    if (i < 0 || i >= plan.item_count) {
      result.fault = "ran off the plan at item " + std::to_string(i);
      return result;
    }
    const FastItem& item = plan.items[i];
    switch (item.kind) {
      case FastItemKind::kWrites:
        result.words.append(static_cast<size_t>(item.rows),
                            item.chain == FastChain::kOr ? 'o' : 'a');
        break;
      case FastItemKind::kAdvance:
        result.words.append(static_cast<size_t>(item.advance_bytes / 2), 's');
        break;
      case FastItemKind::kTest:
        bit_set = TestFinds(item, item.mask ? mask : colour);
        break;
      case FastItemKind::kBranch:
        if (bit_set == item.on_set) {
          i = TargetIndex(plan, item);
          continue;
        }
        break;
      case FastItemKind::kJump:
      case FastItemKind::kTrampoline:
        i = TargetIndex(plan, item);
        continue;
      case FastItemKind::kReturn:
        return result;
      default:
        break;
    }
    ++i;
  }
  result.fault = "no return";
  return result;
}

// The same from the walk: every run's rows, as its bits choose.
std::string WalkWords(ScalerKind kind, int height, uint32_t colour, uint32_t mask) {
  std::string words;
  for (const ScaleRun& run : RunsOf(height)) {
    const bool drawn = kind == ScalerKind::kOpaque || ((mask >> run.bit) & 1u) != 0;
    const bool set = ((colour >> run.bit) & 1u) != 0;
    if (!drawn) {
      if (run.continues) words.append(static_cast<size_t>(run.length), 's');
    } else {
      words.append(static_cast<size_t>(run.write_count), set ? 'o' : 'a');
    }
  }
  return words;
}

TEST(FastLayout, DrawsWhatTheWalkSays) {
  // Patterns that take every path and every change of path between neighbouring runs.
  const uint32_t patterns[] = {0u,          ~0u,         0xaaaaaaaau, 0x55555555u,
                               0xccccccccu, 0x33333333u, 0xf0f0f0f0u, 0x12345678u,
                               0x9e3779b9u, 0x0f0f0f0fu};
  for (const PlannedRoutine& routine : EveryRoutine()) {
    const FastRoutinePlan& plan = routine.plan;
    for (uint32_t colour : patterns) {
      for (uint32_t mask : patterns) {
        if (routine.kind == ScalerKind::kOpaque && mask != 0) continue;
        const PlanRun run = RunPlan(plan, colour, mask);
        ASSERT_EQ(run.fault, "") << Where(routine);
        ASSERT_EQ(run.words, WalkWords(routine.kind, routine.height, colour, mask))
            << Where(routine) << " colour " << colour << " mask " << mask;
      }
    }
  }
}

int SegmentOf(const FastRoutinePlan& plan, int run) {
  int segment = 0;
  while (segment + 1 < plan.segment_count && plan.segment_first_run[segment + 1] <= run) ++segment;
  return segment;
}

// Offset of the first block after the segment, or the routine's end.
int SegmentEnd(const FastRoutinePlan& plan, int segment) {
  if (segment + 1 == plan.segment_count) return plan.code_bytes;
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    if (item.kind == FastItemKind::kBlockLabel && item.run == plan.segment_first_run[segment + 1]) {
      return item.offset;
    }
  }
  return -1;
}

TEST(FastLayout, SegmentsKeepTheirBranchesShortInTheirChainOrder) {
  for (const PlannedRoutine& routine : EveryRoutine()) {
    SCOPED_TRACE(Where(routine));
    const FastRoutinePlan& plan = routine.plan;
    ASSERT_GE(plan.segment_count, 1);
    EXPECT_EQ(plan.segment_first_run[0], 0);
    EXPECT_EQ(plan.segment_order[0][0], FastChain::kOr);
    // OR, AND in every opaque segment; OR, AND, skip in every transparent one, reversed from
    // one segment to the next.
    const bool transparent = routine.kind == ScalerKind::kTransparent;
    ASSERT_EQ(plan.chain_count, transparent ? 3 : 2);
    EXPECT_EQ(plan.segment_order[0][0], FastChain::kOr);
    EXPECT_EQ(plan.segment_order[0][1], FastChain::kAnd);
    for (int k = 1; k < plan.segment_count; ++k) {
      EXPECT_GT(plan.segment_first_run[k], plan.segment_first_run[k - 1]);
      for (int c = 0; c < plan.chain_count; ++c) {
        const int before = transparent ? plan.chain_count - 1 - c : c;
        EXPECT_EQ(plan.segment_order[k][c], plan.segment_order[k - 1][before]);
      }
    }
    // Within a segment every branch is short (a branch to a trampoline too, whose bra goes on to
    // the skip block), and so is every conditional branch to the block that follows the
    // segment.
    int source_run = -1;
    for (int i = 0; i < plan.item_count; ++i) {
      const FastItem& item = plan.items[i];
      if (item.kind == FastItemKind::kBlockLabel) source_run = item.run;
      if (item.kind != FastItemKind::kBranch && item.kind != FastItemKind::kJump) continue;
      const int segment = SegmentOf(plan, source_run < 0 ? 0 : source_run);
      const int target = plan.items[TargetIndex(plan, item)].offset;
      const bool inside = item.to_trampoline || SegmentOf(plan, item.target_run) == segment;
      const bool just_after =
          item.kind == FastItemKind::kBranch && target == SegmentEnd(plan, segment);
      if (inside || just_after) {
        EXPECT_FALSE(item.long_form) << "item " << i;
      }
    }
  }
  // Short routines are one segment; opaque 64, 32 runs of 8 bytes per chain, is cut twice.
  EXPECT_EQ(PlanFastRoutine(ScalerKind::kOpaque, 30).segment_count, 1);
  EXPECT_EQ(PlanFastRoutine(ScalerKind::kOpaque, 64).segment_count, 3);
}

// The planner's choice on its own: no more cuts than fit, and among as many the cheapest.
// Opaque 66 (runs of bits 31 down to 0, 8 bytes a block) fits at most 15 runs in a segment, so
// takes two cuts; the greedy's (before bits 17 and 2) both fall on btst tests, where a cut
// before bit 15 falls on a tst, whose branch has no idle clock before it on the ST.
TEST(FastLayout, ThePlannerTakesTheFewestCutsBeforeTheCheapestTests) {
  const FastRoutinePlan plan = PlanFastRoutine(ScalerKind::kOpaque, 66);
  const std::vector<ScaleRun> runs = RunsOf(66);
  ASSERT_EQ(plan.segment_count, 3);
  std::vector<int> cut_bits;
  for (int k = 1; k < plan.segment_count; ++k) {
    cut_bits.push_back(runs[static_cast<size_t>(plan.segment_first_run[k])].bit);
  }
  EXPECT_NE(std::find(cut_bits.begin(), cut_bits.end(), 15), cut_bits.end());
}

// A transparent cut costs the paths through it the same wherever it falls, and the planner
// counts later cuts less: among the fewest cuts every segment is as long as fits from its start.
// An opaque cut costs more before a btst than before a tst or cmpi, so there the planner may end
// a segment earlier than it could, but never later.
TEST(FastLayout, TransparentSegmentsAreAsLongAsFitAndNoneIsLonger) {
  int shorter = 0;
  for (const PlannedRoutine& routine : EveryRoutine()) {
    SCOPED_TRACE(Where(routine));
    const FastRoutinePlan& plan = routine.plan;
    for (int k = 0; k + 1 < plan.segment_count; ++k) {
      const int first = plan.segment_first_run[k];
      const int end = plan.segment_first_run[k + 1];
      const int longest = LongestFastSegmentEnd(routine.kind, routine.height, k, first);
      EXPECT_LE(end, longest) << "segment " << k;
      if (routine.kind == ScalerKind::kTransparent) {
        EXPECT_EQ(end, longest) << "segment " << k;
      } else {
        shorter += end < longest ? 1 : 0;
      }
    }
  }
  EXPECT_GT(shorter, 0);  // the opaque planner's choice of cheaper cuts is seen at work
}

// The transparent OR blocks reach their skip blocks, beyond the AND piece, through their
// segment's pool of trampolines where a short branch does not reach straight there: each
// trampoline goes to the skip block of its own run, is used by an OR block of the run before,
// and stands where nothing runs on into it (after a bra, an rts or another trampoline).
TEST(FastLayout, TransparentOrBlocksReachTheSkipChainThroughTrampolines) {
  int trampolines = 0;
  for (const PlannedRoutine& routine : EveryRoutine()) {
    if (routine.kind != ScalerKind::kTransparent) continue;
    SCOPED_TRACE(Where(routine));
    const FastRoutinePlan& plan = routine.plan;
    FastChain block = FastChain::kOr;
    int block_run = -1;
    int used[kMaxFastRuns] = {};
    for (int i = 0; i < plan.item_count; ++i) {
      const FastItem& item = plan.items[i];
      if (item.kind == FastItemKind::kBlockLabel) {
        block = item.chain;
        block_run = item.run;
      }
      if (item.kind == FastItemKind::kTrampoline) {
        ++trampolines;
        ASSERT_GT(i, 0);
        const FastItemKind before = plan.items[i - 1].kind;
        EXPECT_TRUE(before == FastItemKind::kJump || before == FastItemKind::kReturn ||
                    before == FastItemKind::kTrampoline)
            << "item " << i;
        EXPECT_EQ(item.target_chain, FastChain::kSkip) << "item " << i;
        EXPECT_EQ(item.target_run, item.run) << "item " << i;
        EXPECT_FALSE(item.to_draw) << "item " << i;
      }
      if (item.kind != FastItemKind::kBranch || !item.to_trampoline) continue;
      EXPECT_EQ(block, FastChain::kOr) << "item " << i;
      EXPECT_EQ(item.target_run, block_run + 1) << "item " << i;
      ++used[item.target_run];
      const FastItem& trampoline = plan.items[TargetIndex(plan, item)];
      EXPECT_EQ(trampoline.kind, FastItemKind::kTrampoline) << "item " << i;
      EXPECT_EQ(trampoline.run, item.target_run) << "item " << i;
    }
    for (int i = 0; i < plan.item_count; ++i) {
      const FastItem& item = plan.items[i];
      if (item.kind != FastItemKind::kTrampoline) continue;
      EXPECT_GT(used[item.run], 0) << "item " << i;
    }
  }
  EXPECT_GT(trampolines, 0);
}

TEST(FastLayout, BranchFormsAreTheShortestThatReach) {
  int long_branches = 0;
  for (const PlannedRoutine& routine : EveryRoutine()) {
    SCOPED_TRACE(Where(routine));
    const FastRoutinePlan& plan = routine.plan;
    int offset = 0;
    for (int i = 0; i < plan.item_count; ++i) {
      const FastItem& item = plan.items[i];
      ASSERT_EQ(item.offset, offset) << "item " << i;
      offset += FastItemBytes(item);
      if (!IsBranchItem(item)) continue;
      const int target = TargetIndex(plan, item);
      ASSERT_GE(target, 0) << "item " << i;
      const int displacement = plan.items[target].offset - (item.offset + 2);
      const bool short_reaches = displacement >= -128 && displacement <= 127 && displacement != 0;
      // Long only where short cannot reach (as the offsets stand: relaxation only grows).
      EXPECT_EQ(item.long_form, !short_reaches) << "item " << i << " displacement " << displacement;
      EXPECT_NE(displacement, -2) << "a branch to itself, item " << i;
      long_branches += item.long_form ? 1 : 0;
    }
    EXPECT_EQ(plan.code_bytes, offset);
  }
  EXPECT_GT(long_branches, 0);
}

// At a cut a block whose next blocks do not follow it ends in a conditional branch and a bra.
// Opaque, and a transparent skip block: the branch to the block of its own path in the next
// segment, the bra to the other outcome (from the skip chain, the colour test). A transparent OR
// or AND block branches on the next run's mask bit to the colour test in front of its own
// chain's piece in the next segment, and jumps to the skip block; that colour test runs on into
// the block of its chain.
TEST(FastLayout, ACutBranchesToTheOwnPathOrItsColourTestAndJumpsToTheOther) {
  int cuts = 0;
  int colour_tests = 0;
  for (const PlannedRoutine& routine : EveryRoutine()) {
    SCOPED_TRACE(Where(routine));
    const FastRoutinePlan& plan = routine.plan;
    FastChain block = FastChain::kOr;
    for (int i = 1; i < plan.item_count; ++i) {
      const FastItem& item = plan.items[i];
      if (item.kind == FastItemKind::kBlockLabel) block = item.chain;
      if (item.kind == FastItemKind::kDrawLabel && item.run == plan.items[i + 1].run &&
          plan.items[i + 3].kind == FastItemKind::kBlockLabel) {
        // A colour test in front of a piece: the test, one branch, the piece's first block.
        ++colour_tests;
        EXPECT_EQ(plan.items[i + 1].kind, FastItemKind::kTest) << "item " << i;
        EXPECT_FALSE(plan.items[i + 1].mask) << "item " << i;
        EXPECT_EQ(plan.items[i + 3].chain, item.chain) << "item " << i;
        EXPECT_EQ(plan.items[i + 3].run, item.run) << "item " << i;
      }
      if (item.kind != FastItemKind::kJump) continue;
      ++cuts;
      const FastItem& branch = plan.items[i - 1];
      ASSERT_EQ(branch.kind, FastItemKind::kBranch) << "item " << i;
      EXPECT_EQ(branch.target_run, item.target_run) << "item " << i;
      const bool drawn = routine.kind == ScalerKind::kTransparent && block != FastChain::kSkip;
      if (drawn) {
        EXPECT_TRUE(plan.items[i - 2].mask) << "item " << i;
        EXPECT_TRUE(branch.on_set) << "item " << i;
        EXPECT_TRUE(branch.to_draw) << "item " << i;
        EXPECT_EQ(branch.target_chain, block) << "item " << i;
        EXPECT_FALSE(item.to_draw) << "item " << i;
        EXPECT_EQ(item.target_chain, FastChain::kSkip) << "item " << i;
        continue;
      }
      EXPECT_EQ(branch.target_chain, block) << "item " << i;
      EXPECT_FALSE(branch.to_draw) << "item " << i;
      if (block == FastChain::kSkip) {
        EXPECT_TRUE(item.to_draw) << "item " << i;
      } else {
        EXPECT_EQ(item.target_chain, block == FastChain::kOr ? FastChain::kAnd : FastChain::kOr)
            << "item " << i;
      }
    }
  }
  EXPECT_GT(cuts, 0);
  EXPECT_GT(colour_tests, 0);
}

TEST(FastLayout, TheSkipChainAdvancesAndASkippedLastRunReturns) {
  const FastRoutinePlan plan = PlanFastRoutine(ScalerKind::kTransparent, 118);
  const std::vector<ScaleRun> runs = RunsOf(118);
  for (int i = 0; i + 1 < plan.item_count; ++i) {
    const FastItem& label = plan.items[i];
    if (label.kind != FastItemKind::kBlockLabel || label.chain != FastChain::kSkip) continue;
    const FastItem& next = plan.items[i + 1];
    if (label.run + 1 == plan.run_count) {
      EXPECT_EQ(next.kind, FastItemKind::kReturn);
    } else {
      EXPECT_EQ(next.kind, FastItemKind::kAdvance);
      EXPECT_EQ(next.advance_bytes, 2 * runs[static_cast<size_t>(label.run)].length);
    }
  }
}

// "" when two plans are the same, else the first field that differs.
std::string PlanDifference(const FastRoutinePlan& a, const FastRoutinePlan& b) {
  if (a.run_count != b.run_count || a.segment_count != b.segment_count ||
      a.item_count != b.item_count || a.code_bytes != b.code_bytes) {
    return "counts or size";
  }
  for (int k = 0; k < a.segment_count; ++k) {
    if (a.segment_first_run[k] != b.segment_first_run[k] ||
        a.segment_pool[k] != b.segment_pool[k]) {
      return "segment " + std::to_string(k);
    }
  }
  for (int i = 0; i < a.item_count; ++i) {
    const FastItem& x = a.items[i];
    const FastItem& y = b.items[i];
    if (x.kind != y.kind || x.chain != y.chain || x.run != y.run ||
        x.target_chain != y.target_chain || x.to_draw != y.to_draw ||
        x.to_trampoline != y.to_trampoline || x.target_run != y.target_run ||
        x.on_set != y.on_set || x.long_form != y.long_form || x.mask != y.mask ||
        x.bit != y.bit || x.compare_bytes != y.compare_bytes ||
        x.compare_value != y.compare_value || x.rows != y.rows ||
        x.advance_bytes != y.advance_bytes || x.offset != y.offset) {
      return "item " + std::to_string(i);
    }
  }
  return "";
}

// The planner keeps nothing from one call to the next: two threads planning every routine at
// the same time, in opposite orders, get the plans planned one after the other.
TEST(FastLayout, PlansAlikeOnTwoThreadsAtOnce) {
  const std::vector<PlannedRoutine>& routines = EveryRoutine();
  std::atomic<int> differing{0};
  const auto plan_all = [&](bool backwards) {
    for (std::size_t n = 0; n < routines.size(); ++n) {
      const PlannedRoutine& routine = routines[backwards ? routines.size() - 1 - n : n];
      const FastRoutinePlan plan = PlanFastRoutine(routine.kind, routine.height);
      if (!PlanDifference(plan, routine.plan).empty()) ++differing;
    }
  };
  std::thread forwards(plan_all, false);
  std::thread backwards(plan_all, true);
  forwards.join();
  backwards.join();
  EXPECT_EQ(differing.load(), 0);
}

// A plan needs more items than it has room for only if the model changes; then the program stops,
// naming the routine, rather than write a routine cut short, which would run off its end.
TEST(FastLayoutDeathTest, ARoutineOfMoreItemsThanThePlanHoldsStopsTheProgram) {
  EXPECT_DEATH(PlanFastRoutine(ScalerKind::kTransparent, 118, 100),
               "internal error: the fast layout of the transparent routine of height 118 needs "
               "[0-9]+ items, more than the 100 a plan holds");
}

TEST(FastStubs, AStubThatDoesNothingButJumpIsTheJumpAlone) {
  struct Case {
    ScalerKind kind;
    int routine;
    bool first_at_once;
    int advance;
    bool second_at_once;
  };
  const Case cases[] = {
      {ScalerKind::kOpaque, 2, false, 94, true},     {ScalerKind::kOpaque, 94, false, 2, true},
      {ScalerKind::kOpaque, 96, true, 0, true},      {ScalerKind::kOpaque, 98, true, 0, true},
      {ScalerKind::kOpaque, 100, true, 0, false},    {ScalerKind::kOpaque, 166, true, 0, false},
      {ScalerKind::kTransparent, 94, false, 2, true}, {ScalerKind::kTransparent, 98, true, 0, true},
      {ScalerKind::kTransparent, 102, true, 0, false},
  };
  for (const Case& c : cases) {
    const FastStubs stubs = FastStubsOf(EntryOf(c.kind, c.routine, ClipShift(c.routine)));
    EXPECT_EQ(stubs.first_jumps_at_once, c.first_at_once) << c.routine;
    EXPECT_EQ(stubs.first_advance_bytes, c.advance) << c.routine;
    EXPECT_EQ(stubs.second_jumps_at_once, c.second_at_once) << c.routine;
  }
}

TEST(FastText, TheRoutineOfHeight4) {
  // Two runs, label numbers 0 and 1: the OR chain, then the AND chain, each block ending in the
  // next run's test; the transparent one adds the skip chain and the draw label.
  const std::string opaque = CaptureText([](TextOut& out) {
    LabelCounter labels;
    WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kOpaque, 4));
  });
  EXPECT_EQ(opaque,
            "tst.l %d0\nbpl.s ___a0000\n"
            "___o0000:\nor.w %d1,(%a0)+\nbtst #10,%d0\nbeq.s ___a0001\n"
            "___o0001:\nor.w %d1,(%a0)+\nrts\n"
            "___a0000:\nand.w %d2,(%a0)+\nbtst #10,%d0\nbne.s ___o0001\n"
            "___a0001:\nand.w %d2,(%a0)+\nrts\n");
  const std::string transparent = CaptureText([](TextOut& out) {
    LabelCounter labels;
    WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kTransparent, 4));
  });
  EXPECT_EQ(transparent,
            "tst.l %d3\nbpl.s ___s0000\ntst.l %d0\nbpl.s ___a0000\n"
            "___o0000:\nor.w %d1,(%a0)+\nbtst #10,%d3\nbeq.s ___s0001\n"
            "btst #10,%d0\nbeq.s ___a0001\n"
            "___o0001:\nor.w %d1,(%a0)+\nrts\n"
            "___a0000:\nand.w %d2,(%a0)+\nbtst #10,%d3\nbeq.s ___s0001\n"
            "___d0001:\nbtst #10,%d0\nbne.s ___o0001\n"
            "___a0001:\nand.w %d2,(%a0)+\nrts\n"
            "___s0000:\naddq.w #2,%a0\nbtst #10,%d3\nbne.s ___d0001\n"
            "___s0001:\nrts\n");
}

TEST(FastText, ComparesWhereTheBitAboveIsKnownAndTrampolines) {
  // Opaque 66 tests bits 31 down to 0: after the run of bit 15 (and of bit 7) the OR block knows
  // a 1 there and the AND block a 0; clear, the OR block goes to the AND path (bcs), set, the
  // AND block to the OR path (bcc).
  const std::string opaque = CaptureText([](TextOut& out) {
    LabelCounter labels;
    WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kOpaque, 66));
  });
  for (const char* line : {"\ncmpi.w #49152,%d0\nbcs.s ___a", "\ncmpi.w #16384,%d0\nbcc.s ___o",
                           "\ncmpi.b #192,%d0\nbcs.s ___a", "\ncmpi.b #64,%d0\nbcc.s ___o"}) {
    EXPECT_NE(opaque.find(line), std::string::npos) << line;
  }
  // Transparent 62: the skip block after bit 15 knows its mask bit 0, and the OR block after bit
  // 7 its mask and colour bits 1; the colour test in an AND block's tail is reached from the
  // skip chain too, so stays a btst. The OR blocks skip through trampolines, and the colour test
  // in front of an OR piece after a cut runs on into its block.
  const std::string transparent = CaptureText([](TextOut& out) {
    LabelCounter labels;
    WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kTransparent, 62));
  });
  for (const char* line : {"\naddq.w #2,%a0\ncmpi.w #16384,%d3\nbcc.s ___d",
                           "\nor.w %d1,(%a0)+\ncmpi.b #192,%d3\nbcs.s ___t",
                           "\ncmpi.b #192,%d0\nbcs.s ___a", "\nbeq.s ___t",
                           "\n___t0005:\nbra.w ___s0005\n",
                           "\n___e0004:\nbtst #27,%d0\nbeq.s ___a0004\n___o0004:\n"}) {
    EXPECT_NE(transparent.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(transparent.find("\ncmpi.w #16384,%d0\n"), std::string::npos);
  EXPECT_EQ(transparent.find("\ncmpi.b #64,%d0\n"), std::string::npos);
}

TEST(FastText, LongBranchesAddqAdvancesAndLeaStubs) {
  const std::string text = CaptureText([](TextOut& out) {
    LabelCounter labels;
    WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kTransparent, 118));
  });
  EXPECT_NE(text.find(".w ___"), std::string::npos);
  EXPECT_NE(text.find("\naddq.w #4,%a0\n"), std::string::npos);
  EXPECT_EQ(text.find("adda"), std::string::npos);
  const std::string stub = CaptureText([](TextOut& out) {
    WriteFastFirstStub(out, kOpaqueFile, EntryOf(ScalerKind::kOpaque, 40, ClipShift(40)));
    WriteFastFirstStub(out, kOpaqueFile, EntryOf(ScalerKind::kOpaque, 96, ClipShift(96)));
  });
  EXPECT_EQ(stub, "lea 56(%a0),%a0\njmp __scale040(%pc)\njmp __scale096(%pc)\nnop;nop\n");
}

}  // namespace
