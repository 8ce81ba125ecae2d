#include "fast_layout.h"

#include <climits>

namespace {

struct WalkRuns {
  int count;
  ScaleRun runs[kMaxFastRuns];
};

WalkRuns WalkOf(int height) {
  WalkRuns walk{};
  ScaleWalk state = StartScaleWalk(height);
  ScaleRun run{};
  while (walk.count < kMaxFastRuns && NextScaleRun(state, run)) walk.runs[walk.count++] = run;
  return walk;
}

// Items are appended to a plan's array, or to a scratch array while the segments are chosen;
// the count goes on past the capacity, so that an overflow shows.
struct ItemSink {
  FastItem* items;
  int capacity;
  int count;
};

void Put(ItemSink& sink, const FastItem& item) {
  if (sink.count < sink.capacity) sink.items[sink.count] = item;
  ++sink.count;
}

FastItem Item(FastItemKind kind) {
  FastItem item{};
  item.kind = kind;
  return item;
}

// A block label (kBlockLabel) or a colour test's label (kDrawLabel, `chain` the block it runs
// on into) of run `run`.
void PutLabel(ItemSink& sink, FastItemKind kind, FastChain chain, int run) {
  FastItem item = Item(kind);
  item.chain = chain;
  item.run = run;
  Put(sink, item);
}

// What a block knows of a register when it tests the next run: the bit of its own run, and that
// bit's value on the block's path. -1 for nothing (the routine's head, or a test that more than
// one path reaches).
struct KnownBit {
  int bit;
  int value;
};

constexpr KnownBit kNothingKnown = {-1, 0};

// The test of a run's bit. A bit just below the top of a byte or a word whose top bit the block
// knows is tested by an unsigned compare of that byte or word: with the bit above known, the
// register is at least the value with the tested bit set and every bit below it clear exactly
// when the tested bit is set. cmpi.b and cmpi.w take 8 cycles and no idle clock, where btst
// takes 10 with one; their size is btst's. (A cmpi.l for bit 30 would take 14: not used.)
FastItem TestOf(const ScaleRun& run, KnownBit known) {
  FastItem item = Item(FastItemKind::kTest);
  item.bit = run.bit;
  if (known.bit == run.bit + 1 && (known.bit == 7 || known.bit == 15)) {
    item.compare_bytes = known.bit == 7 ? 1 : 2;
    item.compare_value = (known.value << known.bit) | (1 << run.bit);
  }
  return item;
}

void PutTest(ItemSink& sink, const ScaleRun& run, int index, bool mask, KnownBit known) {
  FastItem item = TestOf(run, known);
  item.run = index;
  item.mask = mask;
  Put(sink, item);
}

// Where a branch goes: the block of `chain`, or with `to_draw` the colour test that runs on into
// it, of its run; with `via_pool` through the trampoline to that place (a skip block).
struct Outcome {
  FastChain chain;
  bool to_draw;
  bool via_pool;
};

// A branch (or, `jump`, a bra) to an outcome of run `run`.
void PutBranch(ItemSink& sink, bool jump, bool on_set, const Outcome& target, int run) {
  FastItem item = Item(jump ? FastItemKind::kJump : FastItemKind::kBranch);
  item.on_set = on_set;
  item.chain = target.chain;
  item.run = run;
  item.to_draw = target.to_draw;
  item.to_trampoline = target.via_pool;
  Put(sink, item);
}

// Where a block stands: which block follows it in memory, whether it reaches the skip chain
// through a pool of trampolines, and whether it ends a piece at a cut, drawing through the
// colour test in front of its chain's piece in the next segment.
struct BlockPlace {
  FastChain chain;
  int run;
  int follows;     // the chain of the next run's block that follows it in memory, -1 for none
  bool uses_pool;  // a transparent OR block: its branch to the skip block goes through the pool
  bool draws_at_cut;  // a transparent OR or AND block at a cut that no next block follows
};

// The decision between two outcomes of one test, at the end of a block. When one outcome's
// block follows, a single branch goes to the other. At a cut, where neither follows, the
// conditional branch goes to the block of the block's own path in the next segment and a bra to
// the other: staying on a path, which calls mostly do (all OR, all AND, all skipped), pays a
// taken branch (10 cycles, long or short), and changing paths pays the branch not taken and the
// bra, as an OR run pays its branch and bra in the standard layout.
void PutDecision(ItemSink& sink, int next, const Outcome& on_set, const Outcome& on_clear,
                 const BlockPlace& place) {
  const auto follows = [&](const Outcome& o) {
    return !o.to_draw && place.follows == static_cast<int>(o.chain);
  };
  if (follows(on_set) || follows(on_clear)) {
    const bool set_follows = follows(on_set);
    const Outcome& other = set_follows ? on_clear : on_set;
    PutBranch(sink, false, !set_follows, other, next);
    return;
  }
  const Outcome& own = place.chain == on_set.chain && !on_set.to_draw ? on_set : on_clear;
  const bool own_on_set = &own == &on_set;
  const Outcome& other = own_on_set ? on_clear : on_set;
  PutBranch(sink, false, own_on_set, own, next);
  PutBranch(sink, true, false, other, next);
}

// The tests of run `next` at the end of a block of `place.chain` (or, with no block, at the
// routine's label, which runs on into the OR block of run 0).
void PutTail(ItemSink& sink, ScalerKind kind, const WalkRuns& walk, int next,
             const BlockPlace& place) {
  const ScaleRun& run = walk.runs[next];
  const Outcome kOr{FastChain::kOr, false, false};
  const Outcome kAnd{FastChain::kAnd, false, false};
  const bool head = place.run < 0;
  const int own_bit = head ? -1 : walk.runs[place.run].bit;
  if (kind == ScalerKind::kOpaque) {
    const KnownBit known = head ? kNothingKnown : KnownBit{own_bit, place.chain == FastChain::kOr};
    PutTest(sink, run, next, false, known);
    PutDecision(sink, next, kOr, kAnd, place);
    return;
  }
  // Every block knows its own run's mask bit: 0 on the skip path, 1 on the others.
  PutTest(sink, run, next, true, KnownBit{own_bit, place.chain != FastChain::kSkip});
  if (place.chain == FastChain::kSkip) {
    PutDecision(sink, next, Outcome{FastChain::kAnd, true, false},
                Outcome{FastChain::kSkip, false, false}, place);
    return;
  }
  // At a cut where no block of the next run follows: a mask bit 1 goes to draw through the
  // colour test in front of this chain's piece in the next segment, which runs on into its
  // block, so a drawn path pays a taken branch here and no bra; a 0 jumps to the skip block.
  if (place.draws_at_cut) {
    PutBranch(sink, false, true, Outcome{place.chain, true, false}, next);
    PutBranch(sink, true, false, Outcome{FastChain::kSkip, false, false}, next);
    return;
  }
  // Mask bit 0: skip the run. The skip block never follows an OR or AND block.
  PutBranch(sink, false, false, Outcome{FastChain::kSkip, false, place.uses_pool}, next);
  // An AND block's colour test is also where the skip path comes back to draw, knowing nothing
  // of the colour; an OR block's is its own, after a 1.
  KnownBit colour_known = kNothingKnown;
  if (place.chain == FastChain::kAnd) {
    PutLabel(sink, FastItemKind::kDrawLabel, FastChain::kAnd, next);
  } else {
    colour_known = KnownBit{own_bit, 1};
  }
  PutTest(sink, run, next, false, colour_known);
  PutDecision(sink, next, kOr, kAnd, place);
}

void PutBlock(ItemSink& sink, ScalerKind kind, const WalkRuns& walk, const BlockPlace& place) {
  const ScaleRun& run = walk.runs[place.run];
  const bool last = place.run == walk.count - 1;
  PutLabel(sink, FastItemKind::kBlockLabel, place.chain, place.run);
  if (place.chain == FastChain::kSkip) {
    // A skipped last run returns at once: the standard layout does not advance %a0 for it.
    // Before, a run that continues ends before row 48, so its length is its write count.
    if (!last) {
      FastItem advance = Item(FastItemKind::kAdvance);
      advance.count = 2 * run.length;
      Put(sink, advance);
    }
  } else {
    FastItem writes = Item(FastItemKind::kWrites);
    writes.chain = place.chain;
    writes.count = run.write_count;
    Put(sink, writes);
  }
  if (last) {
    Put(sink, Item(FastItemKind::kReturn));
    return;
  }
  PutTail(sink, kind, walk, place.run + 1, place);
}

// The routine's head: the tests of run 0, running on into the OR block of run 0.
void PutHead(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk) {
  PutTail(sink, plan.kind, walk, 0, BlockPlace{FastChain::kOr, -1, 0, false, false});
}

// A pool of trampolines to the skip blocks of runs `first` + 1 up to `last`, which the OR blocks
// of the runs before branch to.
void PutPool(ItemSink& sink, int first, int last) {
  for (int run = first + 1; run <= last; ++run) {
    FastItem item = Item(FastItemKind::kTrampoline);
    item.chain = FastChain::kSkip;
    item.run = run;
    Put(sink, item);
  }
}

// The colour test of a segment's first run in front of its piece of `into` (AND, or OR where
// that is not the segment's first piece), running on into that piece's first block: where the
// blocks at the cut before it, which no block of the run follows, go to draw.
void PutCutDraw(ItemSink& sink, const WalkRuns& walk, int first, FastChain into) {
  PutLabel(sink, FastItemKind::kDrawLabel, into, first);
  PutTest(sink, walk.runs[first], first, false, kNothingKnown);
  PutDecision(sink, first, Outcome{FastChain::kOr, false, false},
              Outcome{FastChain::kAnd, false, false},
              BlockPlace{into, -1, static_cast<int>(into), false, false});
}

// The items of segment `segment` of the plan, whose segments and orders are set: its pieces in
// the segment's order. The pool, where the segment has one, stands between the OR and the AND
// piece (neighbours in every order), after whichever comes first, whose last block ends in a
// bra or in rts; after the first segment the colour tests stand in front of the pieces that
// need one.
void PutSegment(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk, int segment) {
  const int first = plan.segment_first_run[segment];
  const bool cut = segment + 1 < plan.segment_count;
  const int end = cut ? plan.segment_first_run[segment + 1] : walk.count;
  const bool transparent = plan.kind == ScalerKind::kTransparent;
  // The OR piece's last block reaches the next skip block through the pool where the next
  // segment's OR block follows it.
  const bool or_runs_on = cut && plan.segment_order[segment + 1][0] == FastChain::kOr &&
                          plan.segment_order[segment][plan.chain_count - 1] == FastChain::kOr;
  for (int c = 0; c < plan.chain_count; ++c) {
    const FastChain chain = plan.segment_order[segment][c];
    if (plan.segment_pool[segment] && c > 0) {
      const FastChain before = plan.segment_order[segment][c - 1];
      const bool between = (before == FastChain::kOr && chain == FastChain::kAnd) ||
                           (before == FastChain::kAnd && chain == FastChain::kOr);
      if (between) PutPool(sink, first, or_runs_on ? end : end - 1);
    }
    if (transparent && segment > 0 && chain != FastChain::kSkip &&
        (chain == FastChain::kAnd || c > 0)) {
      PutCutDraw(sink, walk, first, chain);
    }
    for (int run = first; run < end; ++run) {
      int follows = -1;
      if (run + 1 < end) follows = static_cast<int>(chain);
      if (run + 1 == end && cut && c == plan.chain_count - 1) {
        follows = static_cast<int>(plan.segment_order[segment + 1][0]);
      }
      const bool uses_pool = plan.segment_pool[segment] && chain == FastChain::kOr;
      const bool draws_at_cut =
          transparent && cut && run + 1 == end && follows < 0 && chain != FastChain::kSkip;
      PutBlock(sink, plan.kind, walk, BlockPlace{chain, run, follows, uses_pool, draws_at_cut});
    }
  }
}

// Every segment lays out the OR chain, then the AND chain: at a cut the OR chain's last block
// then reaches the next segment's OR block with a short branch (across the AND piece, and the
// pool), and the AND chain's last block runs on into it, so a change of path there costs one
// bra more than elsewhere and staying costs a taken branch. (Tried: reversing the two chains.
// The block whose own path lay two pieces away then needed a long branch, whose 12 cycles not
// taken came on top of the bra.) A transparent routine lays out OR, AND, skip and reverses that
// order from one segment to the next: at every cut one chain runs on, the skip chain at every
// other one and the OR chain at the others.
bool ReversesChainOrder(const FastRoutinePlan& plan) {
  return plan.kind == ScalerKind::kTransparent;
}

void SetOrder(FastRoutinePlan& plan, int segment) {
  const FastChain order[] = {FastChain::kOr, FastChain::kAnd, FastChain::kSkip};
  const bool reversed = ReversesChainOrder(plan) && segment % 2 == 1;
  for (int c = 0; c < plan.chain_count; ++c) {
    plan.segment_order[segment][reversed ? plan.chain_count - 1 - c : c] = order[c];
  }
}

// Where the labels a branch can go to stand among a list of items, by run: each chain's block
// labels, the colour tests in front of each chain's blocks and the trampolines. -1 where none is.
struct LabelOffsets {
  int block[kFastChainCount][kMaxFastRuns];
  int draw[kFastChainCount][kMaxFastRuns];
  int trampoline[kMaxFastRuns];
};

void FindLabels(const FastItem* items, int count, LabelOffsets* labels) {
  for (int run = 0; run < kMaxFastRuns; ++run) {
    for (int c = 0; c < kFastChainCount; ++c) {
      labels->block[c][run] = -1;
      labels->draw[c][run] = -1;
    }
    labels->trampoline[run] = -1;
  }
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (item.run < 0 || item.run >= kMaxFastRuns) continue;
    if (item.kind == FastItemKind::kBlockLabel) {
      labels->block[static_cast<int>(item.chain)][item.run] = item.offset;
    } else if (item.kind == FastItemKind::kDrawLabel) {
      labels->draw[static_cast<int>(item.chain)][item.run] = item.offset;
    } else if (item.kind == FastItemKind::kTrampoline) {
      labels->trampoline[item.run] = item.offset;
    }
  }
}

// The offset of the label a branch (or a trampoline) goes to, -1 when it is not among the items.
int TargetOffset(const LabelOffsets& labels, const FastItem& branch) {
  if (branch.run < 0 || branch.run >= kMaxFastRuns) return -1;
  if (branch.to_trampoline) return labels.trampoline[branch.run];
  if (branch.to_draw) return labels.draw[static_cast<int>(branch.chain)][branch.run];
  return labels.block[static_cast<int>(branch.chain)][branch.run];
}

bool IsBranch(const FastItem& item) {
  return item.kind == FastItemKind::kBranch || item.kind == FastItemKind::kJump ||
         item.kind == FastItemKind::kTrampoline;
}

// Whether a branch at `offset` reaches `target` in the 8-bit form. The displacement counts from
// the word after the opcode; 0 in the 8-bit field encodes the 16-bit form. A target not among
// the items looked at is far.
bool ReachesShort(int offset, int target) {
  if (target < 0) return false;
  const int displacement = target - (offset + 2);
  return displacement >= -128 && displacement <= 127 && displacement != 0;
}

// The offsets of a list of items whose branches (and trampolines) marked long are so; returns
// the bytes of all.
int LayOut(FastItem* items, int count) {
  int offset = 0;
  for (int i = 0; i < count; ++i) {
    items[i].offset = offset;
    offset += FastItemBytes(items[i]);
  }
  return offset;
}

// Marks long every branch (or trampoline) that `grows` selects whose short form does not reach
// its target, and lays the items out again, until nothing changes; returns their bytes. Branches
// only grow, so this ends.
template <typename Grows>
int GrowToReach(FastItem* items, int count, Grows grows) {
  for (;;) {
    const int bytes = LayOut(items, count);
    static LabelOffsets labels;
    FindLabels(items, count, &labels);
    bool grew = false;
    for (int i = 0; i < count; ++i) {
      FastItem& item = items[i];
      if (!IsBranch(item) || item.long_form || !grows(item)) continue;
      if (ReachesShort(item.offset, TargetOffset(labels, item))) continue;
      item.long_form = true;
      grew = true;
    }
    if (!grew) return bytes;
  }
}

// Whether every branch of a list of items that is not marked long reaches its target short:
// a target among the items, or, for a branch that `to_next` says goes on past them, the first
// byte after them.
template <typename GoesOn>
bool ShortBranchesReach(const FastItem* items, int count, int next, GoesOn to_next) {
  static LabelOffsets labels;
  FindLabels(items, count, &labels);
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (!IsBranch(item) || item.long_form) continue;
    const int target = to_next(item) ? next : TargetOffset(labels, item);
    if (!ReachesShort(item.offset, target)) return false;
  }
  return true;
}

// Whether a segment from run `first` up to `end`, with a cut after it when it ends before the
// walk does, keeps every branch short whose target lies in it or is the first block of the next
// segment, which follows it. The other branches past it are counted long; the trampolines start
// short and grow where they do not reach, as in RelaxBranches.
bool SegmentFits(FastRoutinePlan& plan, const WalkRuns& walk, int segment, int first, int end) {
  plan.segment_first_run[segment] = first;
  plan.segment_count = segment + 1;
  if (end < walk.count) {
    plan.segment_first_run[segment + 1] = end;
    plan.segment_count = segment + 2;
    SetOrder(plan, segment + 1);
  }
  static FastItem items[kMaxFastItems];  // scratch, reused, kept off the stack
  ItemSink sink{items, kMaxFastItems, 0};
  if (segment == 0) PutHead(sink, plan, walk);
  PutSegment(sink, plan, walk, segment);
  if (sink.count > kMaxFastItems) return false;
  const FastChain next_first = plan.segment_order[segment + 1][0];
  const auto to_next = [end, next_first](const FastItem& item) {
    return item.kind == FastItemKind::kBranch && !item.to_trampoline && !item.to_draw &&
           item.chain == next_first && item.run == end;
  };
  for (int i = 0; i < sink.count; ++i) {
    FastItem& item = items[i];
    const bool past = item.run >= end && !item.to_trampoline;
    item.long_form = IsBranch(item) && past && !to_next(item);
  }
  const int next = GrowToReach(items, sink.count, [](const FastItem& item) {
    return item.kind == FastItemKind::kTrampoline;
  });
  return ShortBranchesReach(items, sink.count, next, to_next);
}

// What a cut before run `run` costs, as the planner counts it among as many cuts. Opaque: the
// OR piece's last block ends in a bra, which a change of path pays after the branch not taken,
// 8 cycles more than elsewhere at zero wait states; on the ST's bus 12 more after a btst, whose
// idle clock delays the branch's fetch, and 8 after a tst or a cmpi. Transparent: every path
// through a cut pays the same wherever it falls (a taken branch to the colour test in front of
// the next segment's piece, or none), and the later cuts count less, so that each segment is as
// long as it fits from its start: measured, that costs fewer cycles over all calls than the
// earliest cuts.
int CutCost(ScalerKind kind, const WalkRuns& walk, int run) {
  if (kind == ScalerKind::kTransparent) return kMaxFastRuns - run;
  const FastItem test = TestOf(walk.runs[run], KnownBit{walk.runs[run - 1].bit, 0});
  const bool idle_clock = test.compare_bytes == 0 && !IsTstBit(test.bit);
  return 8 + (idle_clock ? 12 : 8);
}

// The last end from `at_least` on up to which a segment from `first` fits (with or without a
// pool), found by bisection: a segment that fits still fits without its last run, since
// removing blocks only brings branches and their targets closer. A segment of one run always
// stands.
int LastEndThatFits(FastRoutinePlan& plan, const WalkRuns& walk, int segment, int first,
                    int at_least, bool pool) {
  plan.segment_pool[segment] = pool;
  int fits = at_least;
  int fails = walk.count + 1;
  while (fails - fits > 1) {
    const int end = (fits + fails) / 2;
    if (SegmentFits(plan, walk, segment, first, end)) {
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

SegmentLimits LimitsOf(FastRoutinePlan& plan, const WalkRuns& walk, int segment, int first) {
  SegmentLimits limits{};
  limits.direct_end = LastEndThatFits(plan, walk, segment, first, first + 1, false);
  limits.pool_end = plan.kind == ScalerKind::kTransparent
                        ? LastEndThatFits(plan, walk, segment, first, limits.direct_end, true)
                        : limits.direct_end;
  return limits;
}

// A cut counts more than any sum of CutCost over the cuts a routine can have (fewer than
// kMaxFastRuns, each costing less than kMaxFastRuns).
constexpr int kOneCut = kMaxFastRuns * kMaxFastRuns;

// Where the segments start: the fewest cuts, and among as many the cheapest (CutCost), found by
// dynamic programming from the last run back over the ends that fit from each start. A
// transparent segment has a pool where it needs one to fit. With the order reversed from
// segment to segment, whether a segment fits depends on its parity, which the program follows
// as a second state.
void ChooseSegments(FastRoutinePlan& plan, const WalkRuns& walk) {
  const int count = walk.count;
  // cost[p][i]: the least sum of cut costs for runs i.. when the segment starting at i has
  // parity p; end_of[p][i]: where that segment ends; pool_of[p][i]: whether it has a pool.
  static int cost[2][kMaxFastRuns + 1];
  static int end_of[2][kMaxFastRuns + 1];
  static bool pool_of[2][kMaxFastRuns + 1];
  cost[0][count] = cost[1][count] = 0;
  for (int first = count - 1; first >= 0; --first) {
    for (int p = 0; p < 2; ++p) {
      // Segment 0 holds the head or the first colour test; any later segment of this parity
      // stands in for the others, whose blocks and distances are the same. Where the order
      // stays, one parity is all there is.
      if (p == 1 && (first == 0 || !ReversesChainOrder(plan))) {
        cost[1][first] = cost[0][first];
        end_of[1][first] = end_of[0][first];
        pool_of[1][first] = pool_of[0][first];
        continue;
      }
      const int segment = first == 0 ? 0 : 2 - p;
      SetOrder(plan, segment);
      cost[p][first] = INT_MAX;
      const SegmentLimits limits = LimitsOf(plan, walk, segment, first);
      const int next = ReversesChainOrder(plan) ? 1 - p : 0;
      for (int end = first + 1; end <= limits.pool_end; ++end) {
        if (end < count && cost[next][end] == INT_MAX) continue;
        const int total =
            end < count ? kOneCut + CutCost(plan.kind, walk, end) + cost[next][end] : 0;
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
    const int p = ReversesChainOrder(plan) ? segment % 2 : 0;
    plan.segment_first_run[segment] = first;
    plan.segment_pool[segment] = pool_of[p][first];
    SetOrder(plan, segment);
    first = end_of[p][first];
  }
  plan.segment_count = segment;
}

// A block of the last run that would end in rts just before a skip block that is a bare rts
// runs on into that one instead.
void DropRepeatedReturns(FastRoutinePlan& plan) {
  int kept = 0;
  for (int i = 0; i < plan.item_count; ++i) {
    const bool repeated = plan.items[i].kind == FastItemKind::kReturn &&
                          i + 2 < plan.item_count &&
                          plan.items[i + 1].kind == FastItemKind::kBlockLabel &&
                          plan.items[i + 2].kind == FastItemKind::kReturn;
    if (!repeated) plan.items[kept++] = plan.items[i];
  }
  plan.item_count = kept;
}

// Every branch starts short; one whose displacement an 8-bit field cannot hold (or would hold
// as 0, which encodes the long form) becomes long, and the offsets are worked out again, until
// nothing changes. Branches only grow, so this ends.
void RelaxBranches(FastRoutinePlan& plan) {
  plan.code_bytes = GrowToReach(plan.items, plan.item_count, [](const FastItem&) { return true; });
}

// A plan of a routine with nothing laid out yet.
FastRoutinePlan StartPlan(ScalerKind kind, int height, const WalkRuns& walk) {
  FastRoutinePlan plan{};
  plan.kind = kind;
  plan.height = height;
  plan.run_count = walk.count;
  plan.chain_count = kind == ScalerKind::kTransparent ? 3 : 2;
  return plan;
}

FastRoutinePlan PlanWith(ScalerKind kind, int height, const WalkRuns& walk) {
  FastRoutinePlan plan = StartPlan(kind, height, walk);
  ChooseSegments(plan, walk);
  ItemSink sink{plan.items, kMaxFastItems, 0};
  PutHead(sink, plan, walk);
  for (int segment = 0; segment < plan.segment_count; ++segment) {
    PutSegment(sink, plan, walk, segment);
  }
  plan.item_count = sink.count < kMaxFastItems ? sink.count : kMaxFastItems;
  DropRepeatedReturns(plan);
  RelaxBranches(plan);
  return plan;
}

}  // namespace

int FastItemBytes(const FastItem& item) {
  switch (item.kind) {
    case FastItemKind::kBlockLabel:
    case FastItemKind::kDrawLabel:
      return 0;
    case FastItemKind::kWrites:
      return 2 * item.count;
    case FastItemKind::kAdvance:
      return item.count <= 8 ? 2 : 4;
    case FastItemKind::kTest:
      // tst is one word; btst and cmpi are the opcode and a word for the bit or the value.
      return item.compare_bytes == 0 && IsTstBit(item.bit) ? 2 : 4;
    case FastItemKind::kBranch:
    case FastItemKind::kJump:
    case FastItemKind::kTrampoline:
      return item.long_form ? 4 : 2;
    case FastItemKind::kReturn:
      return 2;
  }
  return 0;
}

FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height) {
  return PlanWith(kind, height, WalkOf(height));
}

int LongestFastSegmentEnd(ScalerKind kind, int height, int segment, int first) {
  const WalkRuns walk = WalkOf(height);
  FastRoutinePlan plan = StartPlan(kind, height, walk);
  SetOrder(plan, segment);
  return LimitsOf(plan, walk, segment, first).pool_end;
}

FastStubs FastStubsOf(const TableEntry& entry) {
  FastStubs stubs{};
  stubs.first_jumps_at_once = !entry.first.advances || entry.first.advance_bytes == 0;
  stubs.first_advance_bytes = stubs.first_jumps_at_once ? 0 : entry.first.advance_bytes;
  stubs.second_jumps_at_once = entry.second.form == SecondStubForm::kNone;
  return stubs;
}
