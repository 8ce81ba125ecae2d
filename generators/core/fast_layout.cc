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

void PutLabel(ItemSink& sink, FastChain chain, int run) {
  FastItem item = Item(FastItemKind::kBlockLabel);
  item.chain = chain;
  item.run = run;
  Put(sink, item);
}

void PutDrawLabel(ItemSink& sink, int run) {
  FastItem label = Item(FastItemKind::kDrawLabel);
  label.run = run;
  Put(sink, label);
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

// Where a branch goes: the block of `chain`, or with `to_draw` the colour test, of its run; with
// `via_pool` through the trampoline to that place.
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

// Where a block stands: which block follows it in memory, and whether it reaches the skip chain
// (an OR or AND block) or comes back from it (a skip block) through a pool of trampolines.
struct BlockPlace {
  FastChain chain;
  int run;
  int follows;     // the chain of the next run's block that follows it in memory, -1 for none
  bool uses_pool;  // the transparent blocks: every branch between the skip chain and the others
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
// opaque routine's label, which runs on into the OR block of run 0).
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
    PutDecision(sink, next, Outcome{FastChain::kOr, true, place.uses_pool},
                Outcome{FastChain::kSkip, false, false}, place);
    return;
  }
  // Mask bit 0: skip the run. The skip block never follows an OR or AND block.
  PutBranch(sink, false, false, Outcome{FastChain::kSkip, false, place.uses_pool}, next);
  // An AND block's colour test is also where the skip path comes back to draw, knowing nothing
  // of the colour; an OR block's is its own, after a 1.
  KnownBit colour_known = kNothingKnown;
  if (place.chain == FastChain::kAnd) {
    PutDrawLabel(sink, next);
  } else {
    colour_known = KnownBit{own_bit, 1};
  }
  PutTest(sink, run, next, false, colour_known);
  PutDecision(sink, next, kOr, kAnd, place);
}

void PutBlock(ItemSink& sink, ScalerKind kind, const WalkRuns& walk, const BlockPlace& place) {
  const ScaleRun& run = walk.runs[place.run];
  const bool last = place.run == walk.count - 1;
  PutLabel(sink, place.chain, place.run);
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

// The routine's head: the tests of run 0. The opaque head runs on into the OR block of run 0,
// and so does the transparent one of a routine of one segment whose skip chain, laid out after
// it, its branch reaches (`head_runs_on`). Any other transparent head tests the mask bit and runs
// on into the skip block of run 0, at the start of the first skip piece, or branches to the
// colour test of run 0 (PutFirstDraw), which costs a drawn call 2 cycles (4 on the ST).
void PutHead(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk) {
  if (plan.kind == ScalerKind::kOpaque || plan.head_runs_on) {
    PutTail(sink, plan.kind, walk, 0, BlockPlace{FastChain::kOr, -1, 0, false});
    return;
  }
  PutTest(sink, walk.runs[0], 0, true, kNothingKnown);
  PutDecision(sink, 0, Outcome{FastChain::kOr, true, false},
              Outcome{FastChain::kSkip, false, false},
              BlockPlace{FastChain::kSkip, -1, static_cast<int>(FastChain::kSkip), false});
}

// The colour test of run 0 of the transparent routine, at the start of its first segment,
// running on into the OR block of run 0; the first skip piece's exit pool stands before it.
void PutFirstDraw(ItemSink& sink, const WalkRuns& walk) {
  PutDrawLabel(sink, 0);
  PutTest(sink, walk.runs[0], 0, false, kNothingKnown);
  PutDecision(sink, 0, Outcome{FastChain::kOr, false, false},
              Outcome{FastChain::kAnd, false, false},
              BlockPlace{FastChain::kOr, -1, static_cast<int>(FastChain::kOr), false});
}

// A pool of trampolines, one for each run after `first` up to `end` (and not beyond the last):
// to the run's skip block (a segment's pool, which its OR and AND blocks of the run before
// branch to), or with `to_draw` to its colour test (a skip piece's exit pool).
void PutPool(ItemSink& sink, int first, int end, int run_count, bool to_draw) {
  for (int run = first + 1; run <= end && run < run_count; ++run) {
    FastItem item = Item(FastItemKind::kTrampoline);
    item.chain = to_draw ? FastChain::kOr : FastChain::kSkip;
    item.to_draw = to_draw;
    item.run = run;
    Put(sink, item);
  }
}

// A piece of the transparent skip chain, runs `first` up to `end`, and its exit pool: its blocks
// run on into each other and come back to draw through the pool; the last one (but the
// routine's last) ends in a branch to the next piece and a bra to the pool.
void PutSkipPiece(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk, int first,
                  int end) {
  for (int run = first; run < end; ++run) {
    const int follows = run + 1 < end ? static_cast<int>(FastChain::kSkip) : -1;
    PutBlock(sink, plan.kind, walk, BlockPlace{FastChain::kSkip, run, follows, true});
  }
  PutPool(sink, first, end, walk.count, true);
}

// The items of segment `segment` of the plan, whose segments and orders are set. With the skip
// chain apart, the OR piece, then the AND piece, whose last block runs on into the next
// segment's first OR block, the first segment starting with the colour test of run 0; with it
// in the segments, their three pieces in the segment's order. The pool, where the segment has
// one, stands between the OR and the AND piece (neighbours in every order), after whichever
// comes first, whose last block ends in a bra (at a cut its chain does not run on) or in rts.
void PutSegment(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk, int segment) {
  const int first = plan.segment_first_run[segment];
  const bool cut = segment + 1 < plan.segment_count;
  const int end = cut ? plan.segment_first_run[segment + 1] : walk.count;
  const bool pool = plan.segment_pool[segment];
  if (plan.kind == ScalerKind::kTransparent && first == 0 && !plan.head_runs_on) {
    PutFirstDraw(sink, walk);
  }
  for (int c = 0; c < plan.chain_count; ++c) {
    const FastChain chain = plan.segment_order[segment][c];
    if (pool && c > 0) {
      const FastChain before = plan.segment_order[segment][c - 1];
      const bool between = (before == FastChain::kOr && chain == FastChain::kAnd) ||
                           (before == FastChain::kAnd && chain == FastChain::kOr);
      if (between) PutPool(sink, first, end, walk.count, false);
    }
    for (int run = first; run < end; ++run) {
      int follows = -1;
      if (run + 1 < end) follows = static_cast<int>(chain);
      if (run + 1 == end && cut && c == plan.chain_count - 1) {
        follows = static_cast<int>(plan.segment_order[segment + 1][0]);
      }
      // With the skip chain apart every OR and AND block skips through the pool; with it in the
      // segments only the OR blocks do, whose skip blocks lie beyond the AND piece, and the AND
      // piece's last block where the pool follows it.
      const bool pool_follows = run + 1 == end && c + 1 < plan.chain_count &&
                                plan.segment_order[segment][c + 1] == FastChain::kOr;
      const bool through_pool =
          pool && chain != FastChain::kSkip &&
          (!plan.skip_in_segments || chain == FastChain::kOr || pool_follows);
      PutBlock(sink, plan.kind, walk, BlockPlace{chain, run, follows, through_pool});
    }
  }
}

// Every segment lays out the OR chain, then the AND chain: at a cut the OR chain's last block
// then reaches the next segment's OR block with a short branch (across the AND piece, and the
// pool), and the AND chain's last block runs on into it, so a change of path there costs one
// bra more than elsewhere and staying costs a taken branch. A transparent routine that keeps its
// skip chain in the segments lays out OR, AND, skip and reverses that order from one segment to
// the next: at every cut one chain runs on, the skip chain at every other one. (Tried: reversing
// the two chains as well. The block whose own path lay two pieces away then needed a long
// branch, whose 12 cycles not taken came on top of the bra.)
bool ReversesChainOrder(const FastRoutinePlan& plan) { return plan.skip_in_segments; }

void SetOrder(FastRoutinePlan& plan, int segment) {
  const FastChain order[] = {FastChain::kOr, FastChain::kAnd, FastChain::kSkip};
  const bool reversed = ReversesChainOrder(plan) && segment % 2 == 1;
  for (int c = 0; c < plan.chain_count; ++c) {
    plan.segment_order[segment][reversed ? plan.chain_count - 1 - c : c] = order[c];
  }
}

// Where the labels a branch can go to stand among a list of items, by run: each chain's block
// labels, the colour tests and the two kinds of trampoline. -1 where none is.
struct LabelOffsets {
  int block[kFastChainCount][kMaxFastRuns];
  int draw[kMaxFastRuns];
  int trampoline[2][kMaxFastRuns];  // to the skip block, to the colour test
};

void FindLabels(const FastItem* items, int count, LabelOffsets* labels) {
  for (int run = 0; run < kMaxFastRuns; ++run) {
    for (int c = 0; c < kFastChainCount; ++c) labels->block[c][run] = -1;
    labels->draw[run] = -1;
    labels->trampoline[0][run] = -1;
    labels->trampoline[1][run] = -1;
  }
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (item.run < 0 || item.run >= kMaxFastRuns) continue;
    if (item.kind == FastItemKind::kBlockLabel) {
      labels->block[static_cast<int>(item.chain)][item.run] = item.offset;
    } else if (item.kind == FastItemKind::kDrawLabel) {
      labels->draw[item.run] = item.offset;
    } else if (item.kind == FastItemKind::kTrampoline) {
      labels->trampoline[item.to_draw ? 1 : 0][item.run] = item.offset;
    }
  }
}

// The offset of the label a branch (or a trampoline) goes to, -1 when it is not among the items.
int TargetOffset(const LabelOffsets& labels, const FastItem& branch) {
  if (branch.run < 0 || branch.run >= kMaxFastRuns) return -1;
  if (branch.to_trampoline) return labels.trampoline[branch.to_draw ? 1 : 0][branch.run];
  if (branch.to_draw) return labels.draw[branch.run];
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
// segment, which follows it. The other branches past it are counted long, and so are the
// trampolines that go to a skip chain apart; those to skip blocks of the segment start short and
// grow where they do not reach, as in RelaxBranches.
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
  if (segment == 0 && plan.head_runs_on) PutHead(sink, plan, walk);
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

// What a cut before run `run` costs the call that changes path there, as the planner counts it:
// the OR block's last block ends in a bra, which the change pays after the branch not taken, 8
// cycles more than elsewhere at zero wait states; on the ST's bus 12 more after a btst, whose
// idle clock delays the branch's fetch, and 8 after a tst or a cmpi.
int CutCost(const WalkRuns& walk, int run) {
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

// Where the segments start: the fewest cuts, and among as many the cheapest (CutCost), found by
// dynamic programming from the last run back over the ends that fit from each start. A
// transparent segment has a pool where it needs one to fit (always, with the skip chain apart).
// With the order reversed from segment to segment, whether a segment fits depends on its
// parity, which the program follows as a second state.
void ChooseSegments(FastRoutinePlan& plan, const WalkRuns& walk) {
  const int count = walk.count;
  // cost[p][i]: the least sum of cut costs for runs i.. when the segment starting at i has
  // parity p; end_of[p][i]: where that segment ends; pool_of[p][i]: whether it has a pool.
  static int cost[2][kMaxFastRuns + 1];
  static int end_of[2][kMaxFastRuns + 1];
  static bool pool_of[2][kMaxFastRuns + 1];
  const bool transparent = plan.kind == ScalerKind::kTransparent;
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
      const int direct_end = plan.skip_in_segments || !transparent
                                 ? LastEndThatFits(plan, walk, segment, first, first + 1, false)
                                 : first + 1;
      const int pool_end =
          transparent ? LastEndThatFits(plan, walk, segment, first, direct_end, true) : direct_end;
      const int next = ReversesChainOrder(plan) ? 1 - p : 0;
      for (int end = first + 1; end <= pool_end; ++end) {
        if (end < count && cost[next][end] == INT_MAX) continue;
        const int total = end < count ? CutCost(walk, end) + cost[next][end] : 0;
        if (total < cost[p][first]) {
          cost[p][first] = total;
          end_of[p][first] = end;
          pool_of[p][first] = transparent && (!plan.skip_in_segments || end > direct_end);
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

// Whether a skip piece from `first` up to `end` keeps short every branch whose target lies in
// it or in its exit pool, and, for the first piece, which follows the routine's head, the head's
// branch to the colour test of run 0 just after the pool. The trampolines, which go to the
// segments, and the branch to the next piece are counted long.
bool SkipPieceFits(const FastRoutinePlan& plan, const WalkRuns& walk, int first, int end) {
  static FastItem items[kMaxFastItems];  // scratch, reused, kept off the stack
  ItemSink sink{items, kMaxFastItems, 0};
  const bool after_head = first == 0;
  if (after_head) PutHead(sink, plan, walk);
  PutSkipPiece(sink, plan, walk, first, end);
  if (sink.count > kMaxFastItems) return false;
  const auto to_next = [after_head](const FastItem& item) {
    return after_head && item.to_draw && !item.to_trampoline && item.run == 0;
  };
  for (int i = 0; i < sink.count; ++i) {
    FastItem& item = items[i];
    item.long_form = item.kind == FastItemKind::kTrampoline ||
                     (IsBranch(item) && !item.to_trampoline && !item.to_draw && item.run >= end);
  }
  const int next = LayOut(items, sink.count);
  return ShortBranchesReach(items, sink.count, next, to_next);
}

// The transparent skip chain's pieces from run 0, each as long as it fits.
void ChooseSkipPieces(FastRoutinePlan& plan, const WalkRuns& walk) {
  plan.skip_piece_count = 0;
  for (int first = 0; first < walk.count;) {
    int end = first + 1;
    while (end < walk.count && SkipPieceFits(plan, walk, first, end + 1)) ++end;
    plan.skip_piece_first_run[plan.skip_piece_count++] = first;
    first = end;
  }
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

// A branch to a trampoline whose own target it reaches short goes there directly, and the
// trampolines no branch goes to any more are dropped. Dropping items only brings the others
// closer, so the branch forms are then worked out afresh, and the same is tried again until no
// branch changes. Returns whether one did.
bool BypassTrampolines(FastRoutinePlan& plan) {
  bool bypassed = false;
  static LabelOffsets labels;
  FindLabels(plan.items, plan.item_count, &labels);
  bool used[2][kMaxFastRuns] = {};
  for (int i = 0; i < plan.item_count; ++i) {
    FastItem& item = plan.items[i];
    if (item.kind == FastItemKind::kTrampoline || !item.to_trampoline) continue;
    FastItem direct = item;
    direct.to_trampoline = false;
    if (ReachesShort(item.offset, TargetOffset(labels, direct))) {
      item.to_trampoline = false;
      bypassed = true;
    } else {
      used[item.to_draw ? 1 : 0][item.run] = true;
    }
  }
  int kept = 0;
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    if (item.kind == FastItemKind::kTrampoline && !used[item.to_draw ? 1 : 0][item.run]) continue;
    plan.items[kept++] = item;
  }
  plan.item_count = kept;
  for (int i = 0; i < plan.item_count; ++i) plan.items[i].long_form = false;
  RelaxBranches(plan);
  return bypassed;
}

FastRoutinePlan PlanWith(ScalerKind kind, int height, const WalkRuns& walk, bool skip_in_segments) {
  FastRoutinePlan plan{};
  plan.kind = kind;
  plan.height = height;
  plan.run_count = walk.count;
  plan.skip_in_segments = skip_in_segments;
  plan.chain_count = skip_in_segments ? 3 : 2;
  plan.head_runs_on = kind == ScalerKind::kOpaque || skip_in_segments;
  ChooseSegments(plan, walk);
  const bool skip_apart = kind == ScalerKind::kTransparent && !skip_in_segments;
  if (skip_apart) ChooseSkipPieces(plan, walk);
  ItemSink sink{plan.items, kMaxFastItems, 0};
  PutHead(sink, plan, walk);
  // The skip chain apart: its first piece follows the head, the others the last segment.
  const auto skip_piece = [&](int piece) {
    const int first = plan.skip_piece_first_run[piece];
    const int end = piece + 1 < plan.skip_piece_count ? plan.skip_piece_first_run[piece + 1]
                                                       : walk.count;
    PutSkipPiece(sink, plan, walk, first, end);
  };
  if (skip_apart) skip_piece(0);
  for (int segment = 0; segment < plan.segment_count; ++segment) {
    PutSegment(sink, plan, walk, segment);
  }
  for (int piece = 1; piece < plan.skip_piece_count; ++piece) skip_piece(piece);
  plan.item_count = sink.count < kMaxFastItems ? sink.count : kMaxFastItems;
  DropRepeatedReturns(plan);
  RelaxBranches(plan);
  if (skip_apart) {
    while (BypassTrampolines(plan)) {
    }
  }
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

// A transparent routine keeps its skip chain in its segments, as a third chain, unless laying it
// out apart takes fewer cuts, or as many in a routine with a run for every one of the source
// word's 32 bits (heights 66 to 94): apart, a cut costs a change of path 8 cycles more than
// elsewhere instead of 12 (12 on the ST instead of 16). Apart costs bytes (every crossing
// between the skip chain and the others goes through a trampoline where a short branch does not
// reach, 4 bytes each); apart in every routine the file would outgrow the 32 KB that every stub's
// jmp must reach.
constexpr int kRunsOfEveryBit = 32;

FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height) {
  const WalkRuns walk = WalkOf(height);
  if (kind == ScalerKind::kOpaque) return PlanWith(kind, height, walk, false);
  const FastRoutinePlan in_segments = PlanWith(kind, height, walk, true);
  if (in_segments.segment_count == 1) return in_segments;
  const FastRoutinePlan apart = PlanWith(kind, height, walk, false);
  const bool fewer = apart.segment_count < in_segments.segment_count;
  const bool as_many = apart.segment_count == in_segments.segment_count;
  return fewer || (as_many && walk.count == kRunsOfEveryBit) ? apart : in_segments;
}

FastStubs FastStubsOf(const TableEntry& entry) {
  FastStubs stubs{};
  stubs.first_jumps_at_once = !entry.first.advances || entry.first.advance_bytes == 0;
  stubs.first_advance_bytes = stubs.first_jumps_at_once ? 0 : entry.first.advance_bytes;
  stubs.second_jumps_at_once = entry.second.form == SecondStubForm::kNone;
  return stubs;
}
