#include "fast_items.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void StopOnTooManyRuns(int height) {
  std::fprintf(stderr,
               "internal error: the walk of height %d has more runs than kMaxFastRuns (%d)\n",
               height, kMaxFastRuns);
  std::abort();
}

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
  item.target_chain = target.chain;
  item.target_run = run;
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
      advance.advance_bytes = 2 * run.length;
      Put(sink, advance);
    }
  } else {
    FastItem writes = Item(FastItemKind::kWrites);
    writes.chain = place.chain;
    writes.rows = run.write_count;
    Put(sink, writes);
  }
  if (last) {
    Put(sink, Item(FastItemKind::kReturn));
    return;
  }
  PutTail(sink, kind, walk, place.run + 1, place);
}

// A pool of trampolines to the skip blocks of runs `first` + 1 up to `last`, which the OR blocks
// of the runs before branch to.
void PutPool(ItemSink& sink, int first, int last) {
  for (int run = first + 1; run <= last; ++run) {
    FastItem item = Item(FastItemKind::kTrampoline);
    item.run = run;
    item.target_chain = FastChain::kSkip;
    item.target_run = run;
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

}  // namespace

void PutHead(ItemSink& sink, ScalerKind kind, const WalkRuns& walk) {
  PutTail(sink, kind, walk, 0, BlockPlace{FastChain::kOr, -1, 0, false, false});
}

// The pool, where the segment has one, stands between the OR and the AND piece (neighbours in
// every order), after whichever comes first, whose last block ends in a bra or in rts.
void PutSegment(ItemSink& sink, ScalerKind kind, const WalkRuns& walk, const SegmentShape& shape) {
  const int first = shape.first;
  const int end = shape.end;
  const bool cut = end < walk.count;
  const int chain_count = ChainCountOf(kind);
  const bool transparent = kind == ScalerKind::kTransparent;
  // The OR piece's last block reaches the next skip block through the pool where the next
  // segment's OR block follows it.
  const bool or_runs_on = cut && shape.next_first == FastChain::kOr &&
                          shape.order[chain_count - 1] == FastChain::kOr;
  for (int c = 0; c < chain_count; ++c) {
    const FastChain chain = shape.order[c];
    if (shape.pool && c > 0) {
      const FastChain before = shape.order[c - 1];
      const bool between = (before == FastChain::kOr && chain == FastChain::kAnd) ||
                           (before == FastChain::kAnd && chain == FastChain::kOr);
      if (between) PutPool(sink, first, or_runs_on ? end : end - 1);
    }
    if (transparent && shape.after_cut && chain != FastChain::kSkip &&
        (chain == FastChain::kAnd || c > 0)) {
      PutCutDraw(sink, walk, first, chain);
    }
    for (int run = first; run < end; ++run) {
      int follows = -1;
      if (run + 1 < end) follows = static_cast<int>(chain);
      if (run + 1 == end && cut && c == chain_count - 1) {
        follows = static_cast<int>(shape.next_first);
      }
      const bool uses_pool = shape.pool && chain == FastChain::kOr;
      const bool draws_at_cut =
          transparent && cut && run + 1 == end && follows < 0 && chain != FastChain::kSkip;
      PutBlock(sink, kind, walk, BlockPlace{chain, run, follows, uses_pool, draws_at_cut});
    }
  }
}

WalkRuns WalkOf(int height) {
  WalkRuns walk{};
  ScaleWalk state = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(state, run)) {
    if (walk.count == kMaxFastRuns) StopOnTooManyRuns(height);
    walk.runs[walk.count++] = run;
  }
  return walk;
}

int ChainCountOf(ScalerKind kind) { return kind == ScalerKind::kTransparent ? 3 : 2; }

// Every segment lays out the OR chain, then the AND chain: at a cut the OR chain's last block
// then reaches the next segment's OR block with a short branch (across the AND piece, and the
// pool), and the AND chain's last block runs on into it, so a change of path there costs one
// bra more than elsewhere and staying costs a taken branch. (Tried: reversing the two chains.
// The block whose own path lay two pieces away then needed a long branch, whose 12 cycles not
// taken came on top of the bra.) A transparent routine lays out OR, AND, skip and reverses that
// order from one segment to the next: at every cut one chain runs on, the skip chain at every
// other one and the OR chain at the others.
bool ReversesChainOrder(ScalerKind kind) { return kind == ScalerKind::kTransparent; }

void SetChainOrder(ScalerKind kind, int segment, FastChain* order) {
  const FastChain chains[] = {FastChain::kOr, FastChain::kAnd, FastChain::kSkip};
  const int count = ChainCountOf(kind);
  const bool reversed = ReversesChainOrder(kind) && segment % 2 == 1;
  for (int c = 0; c < count; ++c) order[reversed ? count - 1 - c : c] = chains[c];
}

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

SegmentShape ShapeOf(const FastRoutinePlan& plan, int segment) {
  SegmentShape shape{};
  shape.first = plan.segment_first_run[segment];
  shape.after_cut = segment > 0;
  const bool cut = segment + 1 < plan.segment_count;
  shape.end = cut ? plan.segment_first_run[segment + 1] : plan.run_count;
  for (int c = 0; c < plan.chain_count; ++c) shape.order[c] = plan.segment_order[segment][c];
  shape.next_first = cut ? plan.segment_order[segment + 1][0] : FastChain::kOr;
  shape.pool = plan.segment_pool[segment];
  return shape;
}

int FastItemBytes(const FastItem& item) {
  switch (item.kind) {
    case FastItemKind::kBlockLabel:
    case FastItemKind::kDrawLabel:
      return 0;
    case FastItemKind::kWrites:
      return 2 * item.rows;
    case FastItemKind::kAdvance:
      return item.advance_bytes <= 8 ? 2 : 4;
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
