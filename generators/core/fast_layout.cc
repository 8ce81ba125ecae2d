#include "fast_layout.h"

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

void PutTest(ItemSink& sink, const ScaleRun& run, int index, bool mask) {
  FastItem item = Item(FastItemKind::kTest);
  item.run = index;
  item.bit = run.bit;
  item.mask = mask;
  Put(sink, item);
}

// A branch (or, `jump`, a bra) to the block of `chain` and `run`, or to the draw label of `run`.
void PutBranch(ItemSink& sink, bool jump, bool on_set, FastChain chain, int run, bool to_draw) {
  FastItem item = Item(jump ? FastItemKind::kJump : FastItemKind::kBranch);
  item.on_set = on_set;
  item.chain = chain;
  item.run = run;
  item.to_draw = to_draw;
  Put(sink, item);
}

// Where a block stands: its segment's chain order tells whether the next block of its own chain
// follows it in memory.
struct BlockPlace {
  FastChain chain;
  int run;
  bool falls_on;  // the block of the same chain and the next run follows it
};

// The decision between two outcomes of one test, at the end of a block. When one outcome's
// block follows, a single branch goes to the other. At a cut, where neither follows, the
// conditional branch goes to the block of the block's own path in the next segment and a bra to
// the other: staying on a path, which calls mostly do (all OR, all AND, all skipped), pays a
// taken branch (10 cycles, long or short), and changing paths pays the branch not taken and the
// bra, as an OR run pays its branch and bra in the standard layout.
struct Outcome {
  FastChain chain;
  bool to_draw;
};

void PutDecision(ItemSink& sink, int next, const Outcome& on_set, const Outcome& on_clear,
                 const BlockPlace& place) {
  const Outcome& own = place.chain == on_set.chain && !on_set.to_draw ? on_set : on_clear;
  const bool own_on_set = &own == &on_set;
  const Outcome& other = own_on_set ? on_clear : on_set;
  if (place.falls_on) {
    PutBranch(sink, false, !own_on_set, other.chain, next, other.to_draw);
    return;
  }
  PutBranch(sink, false, own_on_set, own.chain, next, own.to_draw);
  PutBranch(sink, true, false, other.chain, next, other.to_draw);
}

// The tests of run `next` at the end of a block of `place.chain` (or, with no block, at the
// routine's label, which runs on into the OR block of run 0).
void PutTail(ItemSink& sink, ScalerKind kind, const WalkRuns& walk, int next,
             const BlockPlace& place) {
  const ScaleRun& run = walk.runs[next];
  const Outcome kOr{FastChain::kOr, false};
  const Outcome kAnd{FastChain::kAnd, false};
  if (kind == ScalerKind::kOpaque) {
    PutTest(sink, run, next, false);
    PutDecision(sink, next, kOr, kAnd, place);
    return;
  }
  PutTest(sink, run, next, true);
  if (place.chain == FastChain::kSkip) {
    PutDecision(sink, next, Outcome{FastChain::kOr, true}, Outcome{FastChain::kSkip, false}, place);
    return;
  }
  // Mask bit 0: skip the run. The skip block never follows an OR or AND block.
  PutBranch(sink, false, false, FastChain::kSkip, next, false);
  if (place.chain == FastChain::kOr && next > 0) {
    FastItem label = Item(FastItemKind::kDrawLabel);
    label.run = next;
    Put(sink, label);
  }
  PutTest(sink, run, next, false);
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

// The items of segment `segment` of the plan, whose segments and orders are set.
void PutSegment(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk, int segment) {
  const int first = plan.segment_first_run[segment];
  const bool cut = segment + 1 < plan.segment_count;
  const int end = cut ? plan.segment_first_run[segment + 1] : walk.count;
  for (int c = 0; c < plan.chain_count; ++c) {
    const FastChain chain = plan.segment_order[segment][c];
    for (int run = first; run < end; ++run) {
      const bool falls_on = run + 1 < end || (cut && c == plan.chain_count - 1);
      PutBlock(sink, plan.kind, walk, BlockPlace{chain, run, falls_on});
    }
  }
}

void PutHead(ItemSink& sink, const FastRoutinePlan& plan, const WalkRuns& walk) {
  PutTail(sink, plan.kind, walk, 0, BlockPlace{FastChain::kOr, -1, true});
}

// Segment 0 lays out the OR chain first, since the routine's first tests fall into it, then
// the AND chain and the skip chain. (Tried: the skip chain, whose blocks are the shortest,
// between the other two, with the draw test in the AND blocks' tails, makes the segments about
// twice as long, but more of the branches across a cut long, and cost more in every column.)
void SetOrder(FastRoutinePlan& plan, int segment) {
  for (int c = 0; c < plan.chain_count; ++c) {
    plan.segment_order[segment][c] =
        segment == 0 ? static_cast<FastChain>(c)
                     : plan.segment_order[segment - 1][plan.chain_count - 1 - c];
  }
}

// The offset of the label a branch goes to among `count` items (-1 when none is there): the
// draw label or the block label of its chain, of the branch's run.
int TargetOffset(const FastItem* items, int count, const FastItem& branch) {
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (item.run != branch.run) continue;
    if (branch.to_draw ? item.kind == FastItemKind::kDrawLabel
                       : item.kind == FastItemKind::kBlockLabel && item.chain == branch.chain) {
      return item.offset;
    }
  }
  return -1;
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
  const auto outside = [end](const FastItem& item) { return item.run >= end; };
  int offset = 0;
  for (int i = 0; i < sink.count; ++i) {
    FastItem& item = items[i];
    const bool branch = item.kind == FastItemKind::kBranch || item.kind == FastItemKind::kJump;
    item.long_form = branch && outside(item);
    item.offset = offset;
    offset += FastItemBytes(item);
  }
  const int next_block = offset;  // the first block of the next segment follows
  for (int i = 0; i < sink.count; ++i) {
    const FastItem& item = items[i];
    if (item.kind != FastItemKind::kBranch && item.kind != FastItemKind::kJump) continue;
    int target = -1;
    if (outside(item)) {
      const bool conditional = item.kind == FastItemKind::kBranch;
      if (!conditional || item.to_draw || item.chain != plan.segment_order[segment + 1][0]) {
        continue;
      }
      target = next_block;
    } else {
      target = TargetOffset(items, sink.count, item);
    }
    if (!ReachesShort(item.offset, target)) return false;
  }
  return true;
}

// The fewest segments: each taken greedily from run 0 as long as every branch within it (and to
// the first block after it) stays short. A segment that fits still fits without its last run,
// since removing blocks only brings branches and their targets closer, so no other cut needs
// fewer.
void ChooseSegments(FastRoutinePlan& plan, const WalkRuns& walk) {
  int segment = 0;
  int first = 0;
  while (first < walk.count) {
    SetOrder(plan, segment);
    int end = first + 1;
    while (end < walk.count && SegmentFits(plan, walk, segment, first, end + 1)) ++end;
    plan.segment_first_run[segment] = first;
    first = end;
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
    for (int i = 0; i < plan.item_count; ++i) {
      FastItem& item = plan.items[i];
      if (item.kind != FastItemKind::kBranch && item.kind != FastItemKind::kJump) continue;
      if (item.long_form) continue;
      if (ReachesShort(item.offset, TargetOffset(plan.items, plan.item_count, item))) continue;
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
      return item.bit == 7 || item.bit == 15 || item.bit == 31 ? 2 : 4;
    case FastItemKind::kBranch:
    case FastItemKind::kJump:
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
