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
// the count and bytes go on past the capacity, so that an overflow shows.
struct ItemSink {
  FastItem* items;
  int capacity;
  int count;
  int bytes;
};

void Put(ItemSink& sink, const FastItem& item) {
  if (sink.count < sink.capacity) sink.items[sink.count] = item;
  ++sink.count;
  sink.bytes += FastItemBytes(item);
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

// Where a branch goes: the block of `chain`, or with `to_draw` the draw label, of its run;
// with `via_pool` through the trampoline to that place in the segment's pool.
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

// Where a block stands: its segment's chain order tells whether the next block of its own chain
// follows it in memory.
struct BlockPlace {
  FastChain chain;
  int run;
  int follows;  // the chain of the next run's block that follows it in memory, -1 for none
  bool uses_pool;  // skips through the segment's pool of trampolines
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

void PutDrawLabel(ItemSink& sink, int run) {
  FastItem label = Item(FastItemKind::kDrawLabel);
  label.run = run;
  Put(sink, label);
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
  const KnownBit mask_known =
      head ? kNothingKnown : KnownBit{own_bit, place.chain != FastChain::kSkip};
  PutTest(sink, run, next, true, mask_known);
  if (place.chain == FastChain::kSkip) {
    PutDecision(sink, next, Outcome{FastChain::kOr, true, false},
                Outcome{FastChain::kSkip, false, false}, place);
    return;
  }
  // Mask bit 0: skip the run. The skip block never follows an OR or AND block; in a segment
  // with a pool the branch goes through its trampoline.
  PutBranch(sink, false, false, Outcome{FastChain::kSkip, false, place.uses_pool}, next);
  // An AND block's colour test is also where the skip path comes back to draw (the AND chain
  // stands next to the skip chain in every segment), knowing nothing of the colour; an OR
  // block's is its own, after a 1.
  KnownBit colour_known = kNothingKnown;
  if (place.chain == FastChain::kAnd) {
    PutDrawLabel(sink, next);
  } else if (!head) {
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

int ChainCount(ScalerKind kind) { return kind == ScalerKind::kOpaque ? 2 : 3; }

// The routine's head: the tests of run 0, which run on into the OR block of run 0.
void PutHead(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk) {
  PutTail(sink, plan.kind, walk, 0, BlockPlace{FastChain::kOr, -1, 0, false});
}

// The pool of a segment: for each run after its first up to its end (and not beyond the last),
// a trampoline to its skip block, which the OR block of the run before branches to (and, where
// the pool follows it, the last AND block).
void PutPool(ItemSink& sink, int first, int end, int run_count) {
  for (int run = first + 1; run <= end && run < run_count; ++run) {
    FastItem item = Item(FastItemKind::kTrampoline);
    item.chain = FastChain::kSkip;
    item.run = run;
    Put(sink, item);
  }
}

// The items of segment `segment` of the plan, whose segments and orders are set. A pool stands
// between the OR and the AND piece, which are neighbours in either order, where the piece before
// it ends in a bra (at a cut that piece's chain does not run on) or in rts.
void PutSegment(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk, int segment) {
  const int first = plan.segment_first_run[segment];
  const bool cut = segment + 1 < plan.segment_count;
  const int end = cut ? plan.segment_first_run[segment + 1] : walk.count;
  const bool pool = plan.segment_pool[segment];
  for (int c = 0; c < plan.chain_count; ++c) {
    const FastChain chain = plan.segment_order[segment][c];
    if (pool && c > 0) {
      const FastChain before = plan.segment_order[segment][c - 1];
      const bool between = (before == FastChain::kOr && chain == FastChain::kAnd) ||
                           (before == FastChain::kAnd && chain == FastChain::kOr);
      if (between) PutPool(sink, first, end, walk.count);
    }
    for (int run = first; run < end; ++run) {
      int follows = -1;
      if (run + 1 < end) follows = static_cast<int>(chain);
      if (run + 1 == end && cut && c == plan.chain_count - 1) {
        follows = static_cast<int>(plan.segment_order[segment + 1][0]);
      }
      // The AND piece's last block, where the pool follows it, goes through the pool too.
      const bool pool_follows = run + 1 == end && c + 1 < plan.chain_count &&
                                plan.segment_order[segment][c + 1] == FastChain::kOr;
      const bool through_pool = pool && (chain == FastChain::kOr || pool_follows);
      PutBlock(sink, plan.kind, walk, BlockPlace{chain, run, follows, through_pool});
    }
  }
}

// Segment 0 lays out the OR chain first, since the routine's first tests fall into it, then
// the AND chain and the skip chain. (Tried: the skip chain, whose blocks are the shortest,
// between the other two, with the draw test in the AND blocks' tails, makes the segments about
// twice as long, but more of the branches across a cut long, and cost more in every column.)
//
// The opaque file repeats that order in every segment: at a cut the OR chain's last block then
// reaches the next segment's OR block with a short branch (across the AND chain's last piece),
// and the AND chain's last block runs on into it, so a change of path there costs one bra more
// than elsewhere and staying costs a taken branch; reversed, the block whose own path lies two
// pieces away needs a long branch, whose 12 cycles not taken come on top of the bra. The
// transparent file reverses the order from one segment to the next: of its three chains one
// then runs on into the next segment at every cut, and the skip chain, whose every call that
// skips all its rows passes every cut, runs on at every other one.
bool ReversesChainOrder(ScalerKind kind) { return kind == ScalerKind::kTransparent; }

FastChain FirstOrder(ScalerKind kind, int place) {
  const FastChain opaque[] = {FastChain::kOr, FastChain::kAnd};
  const FastChain transparent[] = {FastChain::kOr, FastChain::kAnd, FastChain::kSkip};
  return kind == ScalerKind::kOpaque ? opaque[place] : transparent[place];
}

void SetOrder(FastRoutinePlan& plan, int segment) {
  const bool reversed = ReversesChainOrder(plan.kind) && segment % 2 == 1;
  for (int c = 0; c < plan.chain_count; ++c) {
    const int place = reversed ? plan.chain_count - 1 - c : c;
    plan.segment_order[segment][place] = FirstOrder(plan.kind, c);
  }
}

// Where the labels a branch can go to stand among a list of items, by run: each chain's block
// labels, the draw labels and the trampolines. -1 where none is.
struct LabelOffsets {
  int block[kFastChainCount][kMaxFastRuns];
  int draw[kMaxFastRuns];
  int trampoline[kMaxFastRuns];
};

void FindLabels(const FastItem* items, int count, LabelOffsets* labels) {
  for (int run = 0; run < kMaxFastRuns; ++run) {
    for (int c = 0; c < kFastChainCount; ++c) labels->block[c][run] = -1;
    labels->draw[run] = -1;
    labels->trampoline[run] = -1;
  }
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (item.run < 0 || item.run >= kMaxFastRuns) continue;
    if (item.kind == FastItemKind::kBlockLabel) {
      labels->block[static_cast<int>(item.chain)][item.run] = item.offset;
    } else if (item.kind == FastItemKind::kDrawLabel) {
      labels->draw[item.run] = item.offset;
    } else if (item.kind == FastItemKind::kTrampoline) {
      labels->trampoline[item.run] = item.offset;
    }
  }
}

// The offset of the label a branch goes to (-1 when it is not among the items): the trampoline,
// the draw label or the block label of its chain, of the branch's run.
int TargetOffset(const LabelOffsets& labels, const FastItem& branch) {
  if (branch.run < 0 || branch.run >= kMaxFastRuns) return -1;
  if (branch.to_trampoline) return labels.trampoline[branch.run];
  if (branch.to_draw) return labels.draw[branch.run];
  return labels.block[static_cast<int>(branch.chain)][branch.run];
}

bool IsBranch(const FastItem& item) {
  return item.kind == FastItemKind::kBranch || item.kind == FastItemKind::kJump ||
         item.kind == FastItemKind::kTrampoline;
}

// Whether a branch at `offset` reaches `target` in the 8-bit form. The displacement counts from
// the word after the opcode; 0 in the 8-bit field encodes the 16-bit form.
bool ReachesShort(int offset, int target) {
  const int displacement = target - (offset + 2);
  return displacement >= -128 && displacement <= 127 && displacement != 0;
}

// Whether a segment from run `first` up to `end`, as the last one so far (with a cut after it
// when it ends before the walk does), keeps every branch short whose target lies in it or just
// after it (the first block of the next segment). Branches to the next segment's other chains
// may be long; they are counted in their long form here.
bool SegmentFits(FastRoutinePlan& plan, const WalkRuns& walk, int segment, int first, int end) {
  plan.segment_first_run[segment] = first;
  plan.segment_count = segment + 1;
  if (end < walk.count) {
    plan.segment_first_run[segment + 1] = end;
    plan.segment_count = segment + 2;
    SetOrder(plan, segment + 1);
  }
  static FastItem items[kMaxFastItems];  // scratch, reused, kept off the stack
  ItemSink sink{items, kMaxFastItems, 0, 0};
  if (segment == 0) PutHead(sink, plan, walk);
  PutSegment(sink, plan, walk, segment);
  if (sink.count > kMaxFastItems) return false;
  // Branches to blocks past the segment are counted long here, and so are the trampolines,
  // which may be.
  const auto outside = [end](const FastItem& item) { return item.run >= end && !item.to_trampoline; };
  // Trampolines to skip blocks in the segment start short and grow where they do not reach, as
  // in RelaxBranches.
  for (int i = 0; i < sink.count; ++i) {
    FastItem& item = items[i];
    item.long_form = IsBranch(item) && outside(item);
  }
  int offset = 0;
  for (bool grew = true; grew;) {
    grew = false;
    offset = 0;
    for (int i = 0; i < sink.count; ++i) {
      items[i].offset = offset;
      offset += FastItemBytes(items[i]);
    }
    static LabelOffsets labels;
    FindLabels(items, sink.count, &labels);
    for (int i = 0; i < sink.count; ++i) {
      FastItem& item = items[i];
      if (item.kind != FastItemKind::kTrampoline || item.long_form) continue;
      if (ReachesShort(item.offset, TargetOffset(labels, item))) continue;
      item.long_form = true;
      grew = true;
    }
  }
  const int next_block = offset;  // the first block of the next segment follows
  static LabelOffsets labels;
  FindLabels(items, sink.count, &labels);
  for (int i = 0; i < sink.count; ++i) {
    const FastItem& item = items[i];
    if (!IsBranch(item) || item.kind == FastItemKind::kTrampoline) continue;
    int target = -1;
    if (outside(item)) {
      const bool conditional = item.kind == FastItemKind::kBranch;
      if (!conditional || item.to_draw || item.chain != plan.segment_order[segment + 1][0]) {
        continue;
      }
      target = next_block;
    } else {
      target = TargetOffset(labels, item);
    }
    if (!ReachesShort(item.offset, target)) return false;
  }
  return true;
}

// What a cut before run `run` costs the call that changes path there, as the planner counts it:
// the block of the chain that does not run on ends in a bra, which the change pays after the
// branch not taken, 8 cycles more than elsewhere at zero wait states; on the ST's bus 12 more
// after a btst, whose idle clock delays the branch's fetch, and 8 after a tst or a cmpi.
int CutCost(const WalkRuns& walk, int run) {
  const FastItem test = TestOf(walk.runs[run], KnownBit{walk.runs[run - 1].bit, 0});
  const bool idle_clock = test.compare_bytes == 0 && !IsTstBit(test.bit);
  return 8 + (idle_clock ? 12 : 8);
}

// The last end from `at_least` on up to which a segment from `first` fits (with or without a
// pool), found by bisection: a segment that fits still fits without its last run. A segment of
// one run always stands.
int LastEndThatFits(FastRoutinePlan& plan, const WalkRuns& walk, int segment, int first,
                    int at_least, bool pool) {
  plan.segment_pool[segment] = pool;
  int fits = at_least;  // known to fit (or the one run)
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
// dynamic programming from the last run back. A segment must fit (SegmentFits); one that fits
// still fits without its last run, since removing blocks only brings branches and their targets
// closer, so the ends that fit from a start are those up to the last (LastEndThatFits). With the order
// reversed from segment to segment, whether a segment fits depends on its parity, which the
// program follows as a second state.
void ChooseSegments(FastRoutinePlan& plan, const WalkRuns& walk) {
  const int count = walk.count;
  // cost[p][i]: the least sum of cut costs for runs i.. when the segment starting at i has
  // parity p; end[p][i]: where that segment ends.
  static int cost[2][kMaxFastRuns + 1];
  static int end_of[2][kMaxFastRuns + 1];
  static bool pool_of[2][kMaxFastRuns + 1];
  for (int p = 0; p < 2; ++p) cost[p][count] = 0;
  for (int first = count - 1; first >= 0; --first) {
    for (int p = 0; p < 2; ++p) {
      // Segment 0 holds the routine's head; any later segment of this parity stands in for the
      // others, whose blocks and distances are the same. Where the order stays, one parity is
      // all there is.
      const int segment = first == 0 ? p : p + 2;
      cost[p][first] = INT_MAX;
      if (p == 1 && (first == 0 || !ReversesChainOrder(plan.kind))) {
        cost[p][first] = cost[0][first];
        end_of[p][first] = end_of[0][first];
        pool_of[p][first] = pool_of[0][first];
        continue;
      }
      SetOrder(plan, segment);
      // Without a pool up to the last end that fits so, then with one (transparent).
      const int direct_end = LastEndThatFits(plan, walk, segment, first, first + 1, false);
      const int pool_end = plan.kind == ScalerKind::kTransparent
                               ? LastEndThatFits(plan, walk, segment, first, direct_end, true)
                               : direct_end;
      for (int end = first + 1; end <= pool_end; ++end) {
        plan.segment_pool[segment] = end > direct_end;
        const int next = 1 - p;
        if (end < count && cost[next][end] == INT_MAX) continue;
        const int total = end < count ? CutCost(walk, end) + cost[next][end] : 0;
        if (total < cost[p][first]) {
          cost[p][first] = total;
          end_of[p][first] = end;
          pool_of[p][first] = plan.segment_pool[segment];
        }
      }
    }
  }
  int segment = 0;
  for (int first = 0, p = 0; first < count; first = end_of[p][first], p = 1 - p) {
    plan.segment_first_run[segment] = first;
    plan.segment_pool[segment] = pool_of[p][first];
    SetOrder(plan, segment);
    ++segment;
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

void SetOffsets(FastRoutinePlan& plan) {
  int offset = 0;
  for (int i = 0; i < plan.item_count; ++i) {
    plan.items[i].offset = offset;
    offset += FastItemBytes(plan.items[i]);
  }
  plan.code_bytes = offset;
}

// Every branch starts short; one whose displacement an 8-bit field cannot hold (or would hold
// as 0, which encodes the long form) becomes long, and the offsets are worked out again, until
// nothing changes. Branches only grow, so this ends.
void RelaxBranches(FastRoutinePlan& plan) {
  bool changed = true;
  while (changed) {
    changed = false;
    SetOffsets(plan);
    static LabelOffsets labels;
    FindLabels(plan.items, plan.item_count, &labels);
    for (int i = 0; i < plan.item_count; ++i) {
      FastItem& item = plan.items[i];
      if (!IsBranch(item) || item.long_form) continue;
      if (ReachesShort(item.offset, TargetOffset(labels, item))) continue;
      changed = true;
      item.long_form = true;
    }
  }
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
  const WalkRuns walk = WalkOf(height);
  FastRoutinePlan plan{};
  plan.kind = kind;
  plan.height = height;
  plan.run_count = walk.count;
  plan.chain_count = ChainCount(kind);
  ChooseSegments(plan, walk);
  ItemSink sink{plan.items, kMaxFastItems, 0, 0};
  PutHead(sink, plan, walk);
  for (int segment = 0; segment < plan.segment_count; ++segment) {
    PutSegment(sink, plan, walk, segment);
  }
  plan.item_count = sink.count < kMaxFastItems ? sink.count : kMaxFastItems;
  DropRepeatedReturns(plan);
  RelaxBranches(plan);
  return plan;
}

FastStubs FastStubsOf(const TableEntry& entry) {
  FastStubs stubs{};
  stubs.first_jumps_at_once = !entry.first.advances || entry.first.advance_bytes == 0;
  stubs.first_advance_bytes = stubs.first_jumps_at_once ? 0 : entry.first.advance_bytes;
  stubs.second_jumps_at_once = entry.second.form == SecondStubForm::kNone;
  return stubs;
}
