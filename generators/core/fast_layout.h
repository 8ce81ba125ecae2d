// The fast layout of a scaler routine, as data. It draws what the standard layout draws, run
// for run, but lays the code out as chains: per run one block for each path a run can take
// (OR, AND; transparent also skip), each block doing its run's writes and then testing the next
// run's bit. Blocks of one path and consecutive runs follow each other in memory, so staying on a
// path falls through (a conditional branch not taken) and only a change of path branches. No
// block ends in a bra of its own, except at a cut.
//
// A short branch reaches 128 bytes back and 127 ahead, so the runs are cut into segments, each a
// piece of the OR chain and then of the AND chain, inside which every branch is short. At a cut
// the AND piece's last block runs on into the next segment's first OR block, and the OR piece's
// last block ends in a short branch to that block and a bra to the next AND block. The planner
// takes the fewest cuts, and among as many the cheapest (CutCost), by dynamic programming over
// the runs.
//
// A transparent routine keeps its skip chain as a third piece of its segments, in the order OR,
// AND, skip, reversed from one segment to the next, so that one chain runs on at every cut: the
// skip chain at every other cut, the OR chain at the others. The OR blocks reach their skip
// blocks beyond the AND piece through a pool of trampolines (bra to the skip block) between the
// OR and AND pieces, where a segment needs one to fit. Every segment after the first starts its
// AND piece, and its OR piece where that is not its first, with the colour test of its first
// run, which runs on into that piece's block. A block at a cut that no block of the next run
// follows tests the next run's mask bit, branches to the colour test in front of its own chain
// when the bit is set and jumps to the skip block when it is clear: a drawn path pays a taken
// branch there (2 cycles more than running on), where a bra after a branch not taken would cost
// a change of path 8 more.
//
// A block knows its own run's bit. Where the next run's bit is the one below a byte's or a
// word's top bit and the block's own run is that top bit, the test is a cmpi of the byte or word
// against the value with the tested bit set, which costs 8 cycles and no idle clock to btst's 10.
//
// Which branches need the 16-bit form is settled by relaxation, after the segments are fixed.
// The writers print this plan and nothing else; the sizes below are the 68000's encodings of the
// instructions printed.
//
// The planner's jobs stand in files of their own: the items of a segment (fast_items.h), the
// branch forms (fast_branches.h), the choice of segments (fast_segments.h); the stubs of the
// table are fast_stubs.h. It keeps nothing between calls: a plan depends on its kind and height
// alone, whichever thread asks and whatever it planned before.
#ifndef KORRIN_GENERATORS_CORE_FAST_LAYOUT_H
#define KORRIN_GENERATORS_CORE_FAST_LAYOUT_H

#include "scale_walk.h"
#include "scaler_tables.h"

enum class FastChain : unsigned char { kOr, kAnd, kSkip };
constexpr int kFastChainCount = 3;

enum class FastItemKind : unsigned char {
  kBlockLabel,  // the start of the block of `chain` and `run`
  kDrawLabel,   // the colour test of `run`, running on into the block of `chain` (transparent):
                // in an AND block's tail, where the skip chain comes back to draw, or at the
                // start of a segment's AND or OR piece
  kWrites,      // `rows` lines or.w %d1,(%a0)+ (chain kOr) or and.w %d2,(%a0)+ (kAnd)
  kAdvance,     // the skip path's advance of `advance_bytes`: addq.w up to 8, lea above
  kTest,        // the test of `bit` in %d0 or, with `mask`, %d3: tst for 7, 15, 31, else btst,
                // or, with `compare_bytes`, cmpi.b or cmpi.w #compare_value
  kBranch,      // conditional on the test before it: taken when the bit is 1 (`on_set`) or 0
  kJump,        // bra
  kReturn,      // rts
  kTrampoline,  // bra labelled by its `run`, to the skip block of that run (its target)
};

struct FastItem {
  FastItemKind kind;
  // Where the item stands: labels and writes, the block's chain; labels, tests and trampolines,
  // their run.
  FastChain chain;
  int run;
  // Where a branch, jump or trampoline goes: the block of `target_chain` and `target_run`, or
  // with `to_draw` the colour test that runs on into it, or with `to_trampoline` the trampoline
  // of `target_run`, which goes on to its skip block.
  FastChain target_chain;
  bool to_draw;
  bool to_trampoline;
  int target_run;
  bool on_set;     // branch: taken when the tested bit is 1
  bool long_form;  // branch, jump, trampoline: 16-bit displacement (.w), else 8-bit (.s)
  bool mask;       // test: of the mask bits in %d3 rather than the colour bits in %d0
  int bit;         // test: the bit number, 31 - source row
  int compare_bytes;  // test: 0 for tst or btst; 1 or 2 for cmpi.b or cmpi.w #compare_value
  int compare_value;  // test: the least byte or word value with `bit` set, given the bits above
  int rows;           // writes: the rows written
  int advance_bytes;  // advance: the bytes %a0 moves on
  int offset;         // bytes from the routine's label to the item
};

constexpr int kMaxFastRuns = HALF_VIEW_ROWS;
constexpr int kMaxFastItems = 1024;

struct FastRoutinePlan {
  ScalerKind kind;
  int run_count;
  int segment_count;
  int segment_first_run[kMaxFastRuns];  // ascending; segment k ends where k + 1 starts
  // The chains in the order they are laid out in each segment: OR, then AND (opaque); OR, AND,
  // skip and its reverse in turn (transparent).
  FastChain segment_order[kMaxFastRuns][kFastChainCount];
  int chain_count;  // the chains of a segment: 2 (opaque), 3 (transparent)
  bool segment_pool[kMaxFastRuns];  // a pool of trampolines between the OR and AND pieces
  int item_count;
  FastItem items[kMaxFastItems];
  int code_bytes;  // from the routine's label to its end
};

// The plan of the routine of a routine height: segments, blocks, branch forms and offsets.
FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height);

// The same with room for `item_capacity` items (at most kMaxFastItems). A plan's items are
// counted past its room, never cut off: a routine that needs more stops the program with an
// internal error naming the routine and both counts, as a table that breaks a bound does (the
// programs have no input, so only a change of the model can bring this about, and a routine cut
// short would run off its end). So do more runs than kMaxFastRuns.
FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height, int item_capacity);

// The end of the longest segment from run `first` that the planner finds to fit as segment
// number `segment` of the routine (whose parity sets the transparent chain order), with a pool
// where one is needed: the limit every segment of a plan keeps to.
int LongestFastSegmentEnd(ScalerKind kind, int height, int segment, int first);

// Bytes of the instruction an item prints (0 for labels).
int FastItemBytes(const FastItem& item);

#endif  // KORRIN_GENERATORS_CORE_FAST_LAYOUT_H
