#include "fast_segments.h"

#include <climits>

#include "fast_branches.h"

namespace {

// The shape of a segment from run `first` up to `end` as segment number `segment` of its
// routine: its chain order, and the next segment's, follow from the number's parity.
SegmentShape TrialShape(ScalerKind kind, int segment, int first, int end, bool pool) {
  SegmentShape shape{};
  shape.first = first;
  shape.end = end;
  shape.after_cut = segment > 0;
  SetChainOrder(kind, segment, shape.order);
  FastChain next_order[kFastChainCount];
  SetChainOrder(kind, segment + 1, next_order);
  shape.next_first = next_order[0];
  shape.pool = pool;
  return shape;
}

// Whether a segment, with a cut after it when it ends before the walk does, keeps every branch
// short whose target lies in it or is the first block of the next segment, which follows it.
// The other branches past it are counted long; the trampolines start short and grow where they
// do not reach, as in RelaxBranches. Segment 0 holds the routine's head.
bool FitsAsSegment(ScalerKind kind, const WalkRuns& walk, int segment, const SegmentShape& shape,
                   FastItem* scratch) {
  ItemSink sink{scratch, kMaxFastItems, 0};
  if (segment == 0) PutHead(sink, kind, walk);
  PutSegment(sink, kind, walk, shape);
  if (sink.count > kMaxFastItems) return false;
  for (int i = 0; i < sink.count; ++i) {
    FastItem& item = scratch[i];
    const bool past = item.target_run >= shape.end && !item.to_trampoline;
    const bool to_next = item.kind == FastItemKind::kBranch && !item.to_trampoline &&
                         !item.to_draw && item.target_chain == shape.next_first &&
                         item.target_run == shape.end;
    item.long_form = IsBranch(item) && past && !to_next;
  }
  const int bytes = GrowBranchesToReach(scratch, sink.count, GrowingBranches::kTrampolines);
  return ShortBranchesReach(scratch, sink.count,
                            FollowingBlock{shape.next_first, shape.end, bytes});
}

// A cut falls before a run after the first, so a routine has fewer than kMaxFastRuns cuts.
constexpr int kMostCuts = kMaxFastRuns - 1;

// What a cut before run `run` costs, as the planner counts it among as many cuts. Opaque: the
// OR piece's last block ends in a bra, which a change of path pays after the branch not taken,
// 8 cycles more than elsewhere at zero wait states; on the ST's bus 12 more after a btst, whose
// idle clock delays the branch's fetch (`idle_clock`), and 8 after a tst or a cmpi. Transparent:
// every path through a cut pays the same wherever it falls (a taken branch to the colour test in
// front of the next segment's piece, or none), and the later cuts count less, so that each
// segment is as long as it fits from its start: measured, that costs fewer cycles over all calls
// than the earliest cuts.
constexpr int CutCostOf(ScalerKind kind, int run, bool idle_clock) {
  if (kind == ScalerKind::kTransparent) return kMaxFastRuns - run;
  return 8 + (idle_clock ? 12 : 8);
}

constexpr int MostCutCost() {
  const ScalerKind kinds[] = {ScalerKind::kOpaque, ScalerKind::kTransparent};
  const bool idle_clocks[] = {false, true};
  int most = 0;
  for (const ScalerKind kind : kinds) {
    for (int run = 1; run < kMaxFastRuns; ++run) {
      for (const bool idle_clock : idle_clocks) {
        const int cost = CutCostOf(kind, run, idle_clock);
        most = cost > most ? cost : most;
      }
    }
  }
  return most;
}

// A cut counts more than any sum of cut costs over the cuts a routine can have, so that the
// planner never takes a cut more to make the others cheaper.
constexpr int kOneCut = kMaxFastRuns * kMaxFastRuns;
static_assert(kOneCut > kMostCuts * MostCutCost(),
              "one cut must outweigh the cost of every cut a routine can have");

int CutCost(ScalerKind kind, const WalkRuns& walk, int run) {
  const FastItem test = TestOf(walk.runs[run], KnownBit{walk.runs[run - 1].bit, 0});
  return CutCostOf(kind, run, test.compare_bytes == 0 && !IsTstBit(test.bit));
}

// The last end from `at_least` on up to which a segment from `first` fits (with or without a
// pool), found by bisection: a segment that fits still fits without its last run, since
// removing blocks only brings branches and their targets closer. A segment of one run always
// stands.
int LastFittingEnd(ScalerKind kind, const WalkRuns& walk, int segment, int first, int at_least,
                   bool pool, FastItem* scratch) {
  int fits = at_least;
  int fails = walk.count + 1;
  while (fails - fits > 1) {
    const int end = (fits + fails) / 2;
    if (FitsAsSegment(kind, walk, segment, TrialShape(kind, segment, first, end, pool),
                      scratch)) {
      fits = end;
    } else {
      fails = end;
    }
  }
  return fits;
}

// Where a segment from `first`, as segment number `segment`, can end: without a pool, and (a
// transparent one) with one, where that reaches further.
struct SegmentLimits {
  int direct_end;
  int pool_end;
};

SegmentLimits LimitsOf(ScalerKind kind, const WalkRuns& walk, int segment, int first,
                       FastItem* scratch) {
  SegmentLimits limits{};
  limits.direct_end = LastFittingEnd(kind, walk, segment, first, first + 1, false, scratch);
  limits.pool_end =
      kind == ScalerKind::kTransparent
          ? LastFittingEnd(kind, walk, segment, first, limits.direct_end, true, scratch)
          : limits.direct_end;
  return limits;
}

}  // namespace

// The fewest cuts, and among as many the cheapest (CutCost), found by dynamic programming from
// the last run back over the ends that fit from each start. A transparent segment has a pool
// where it needs one to fit. With the order reversed from segment to segment, whether a segment
// fits depends on its parity, which the program follows as a second state.
void ChooseSegments(FastRoutinePlan& plan, const WalkRuns& walk, FastItem* scratch) {
  const ScalerKind kind = plan.kind;
  const bool reverses = ReversesChainOrder(kind);
  const int count = walk.count;
  // cost[p][i]: the least sum of cut costs for runs i.. when the segment starting at i has
  // parity p; end_of[p][i]: where that segment ends; pool_of[p][i]: whether it has a pool.
  int cost[2][kMaxFastRuns + 1] = {};
  int end_of[2][kMaxFastRuns + 1] = {};
  bool pool_of[2][kMaxFastRuns + 1] = {};
  for (int first = count - 1; first >= 0; --first) {
    for (int p = 0; p < 2; ++p) {
      // Segment 0 holds the head or the first colour test; any later segment of this parity
      // stands in for the others, whose blocks and distances are the same. Where the order
      // stays, one parity is all there is.
      if (p == 1 && (first == 0 || !reverses)) {
        cost[1][first] = cost[0][first];
        end_of[1][first] = end_of[0][first];
        pool_of[1][first] = pool_of[0][first];
        continue;
      }
      const int segment = first == 0 ? 0 : 2 - p;
      cost[p][first] = INT_MAX;
      const SegmentLimits limits = LimitsOf(kind, walk, segment, first, scratch);
      const int next = reverses ? 1 - p : 0;
      for (int end = first + 1; end <= limits.pool_end; ++end) {
        if (end < count && cost[next][end] == INT_MAX) continue;
        const int total = end < count ? kOneCut + CutCost(kind, walk, end) + cost[next][end] : 0;
        if (total < cost[p][first]) {
          cost[p][first] = total;
          end_of[p][first] = end;
          pool_of[p][first] = end > limits.direct_end;
        }
      }
    }
  }
  int segment = 0;
  for (int first = 0; first < count; ++segment) {
    const int p = reverses ? segment % 2 : 0;
    plan.segment_first_run[segment] = first;
    plan.segment_pool[segment] = pool_of[p][first];
    SetChainOrder(kind, segment, plan.segment_order[segment]);
    first = end_of[p][first];
  }
  plan.segment_count = segment;
}

int LongestSegmentEnd(ScalerKind kind, const WalkRuns& walk, int segment, int first,
                      FastItem* scratch) {
  return LimitsOf(kind, walk, segment, first, scratch).pool_end;
}
