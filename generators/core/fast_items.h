// The items of a fast routine (fast_layout.h): its head, and per segment its pieces' blocks with
// the tests and branches at their ends, its pool of trampolines and the colour tests in front of
// its pieces. What a segment's items depend on is its shape, so that the choice of segments can
// try a segment's items before any plan holds it.
#ifndef KORRIN_GENERATORS_CORE_FAST_ITEMS_H
#define KORRIN_GENERATORS_CORE_FAST_ITEMS_H

#include "fast_layout.h"

// The runs of a height's walk, in order. More than kMaxFastRuns stop the program.
struct WalkRuns {
  int count;
  ScaleRun runs[kMaxFastRuns];
};

WalkRuns WalkOf(int height);

// Items are appended to a plan's array, or to a scratch array while the segments are chosen;
// the count goes on past the capacity, so that an overflow shows.
struct ItemSink {
  FastItem* items;
  int capacity;
  int count;
};

// The chains of a segment: 2 (opaque), 3 (transparent).
int ChainCountOf(ScalerKind kind);

// Every segment lays out the OR chain, then the AND chain; a transparent routine lays out OR,
// AND, skip, and reverses that order from one segment to the next.
bool ReversesChainOrder(ScalerKind kind);

// The order of segment number `segment`'s pieces: ChainCountOf(kind) chains into `order`.
void SetChainOrder(ScalerKind kind, int segment, FastChain* order);

// What a block knows of a register when it tests the next run: the bit of its own run, and that
// bit's value on the block's path. -1 for nothing (the routine's head, or a test that more than
// one path reaches).
struct KnownBit {
  int bit;
  int value;
};

constexpr KnownBit kNothingKnown = {-1, 0};

// The test of a run's bit by a block that knows `known`.
FastItem TestOf(const ScaleRun& run, KnownBit known);

// What a segment's items depend on.
struct SegmentShape {
  int first;       // its first run
  int end;         // the run after its last: the next segment's first, or the walk's end
  bool after_cut;  // not the routine's first segment
  FastChain order[kFastChainCount];  // its pieces in the order they are laid out
  FastChain next_first;  // the next segment's first piece, which follows it, where there is one
  bool pool;             // a pool of trampolines between its OR and AND pieces
};

// The shape of segment `segment` of a plan whose segments and orders are set.
SegmentShape ShapeOf(const FastRoutinePlan& plan, int segment);

// The routine's head: the tests of run 0, running on into the OR block of run 0.
void PutHead(ItemSink& sink, ScalerKind kind, const WalkRuns& walk);

// The items of one segment: its pieces in its order, the pool where it has one, and after the
// first segment the colour tests in front of the pieces that need one.
void PutSegment(ItemSink& sink, ScalerKind kind, const WalkRuns& walk, const SegmentShape& shape);

#endif  // KORRIN_GENERATORS_CORE_FAST_ITEMS_H
