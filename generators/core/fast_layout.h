// The fast layout of a scaler routine, as data. It draws what the standard layout draws, run
// for run, but lays the code out as chains: per run one block for each path a run can take
// (OR, AND; transparent also skip), each block doing its run's writes and then testing the next
// run's bit. Blocks of one path and consecutive runs follow each other in memory, so staying on a
// path falls through (a conditional branch not taken) and only a change of path branches. No
// block ends in a bra of its own.
//
// A short branch reaches 128 bytes back and 127 ahead, so the runs are cut into segments inside
// which every branch is short, each as long as that allows (the fewest segments). The order of
// the chains is reversed from one segment to the next, so that the chain laid out last in a
// segment runs on into the first blocks of the next; every other chain's block at a cut ends in
// a conditional branch and a bra. Which branches across a cut need the 16-bit form is settled by
// relaxation, after the segments are fixed.
//
// The writers print this plan and nothing else; the sizes below are the 68000's encodings of
// the instructions printed.
#ifndef KORRIN_GENERATORS_CORE_FAST_LAYOUT_H
#define KORRIN_GENERATORS_CORE_FAST_LAYOUT_H

#include "scale_walk.h"
#include "scaler_tables.h"

enum class FastChain { kOr, kAnd, kSkip };
constexpr int kFastChainCount = 3;

enum class FastItemKind {
  kBlockLabel,  // the start of the block of `chain` and `run`
  kDrawLabel,   // the colour test of `run`, which the skip chain branches to (transparent)
  kWrites,      // `count` lines or.w %d1,(%a0)+ (chain kOr) or and.w %d2,(%a0)+ (kAnd)
  kAdvance,     // the skip path's advance of `count` bytes: addq.w up to 8, lea above
  kTest,        // the test of `bit` in %d0 or, with `mask`, %d3: tst for 7, 15, 31, else btst
  kBranch,      // conditional on the test before it: taken when the bit is 1 (`on_set`) or 0
  kJump,        // bra
  kReturn,      // rts
};

struct FastItem {
  FastItemKind kind;
  FastChain chain;  // label, writes: the block's chain; branch, jump: the target's
  int run;          // label, test: its run; branch, jump: the target's run
  int count;        // writes: rows; advance: bytes
  int bit;          // test: the bit number, 31 - source row
  bool mask;        // test: of the mask bits in %d3 rather than the colour bits in %d0
  bool on_set;      // branch: taken when the tested bit is 1
  bool to_draw;     // branch, jump: to the draw label of `run` rather than a block
  bool long_form;   // branch, jump: 16-bit displacement (.w), else 8-bit (.s)
  int offset;       // bytes from the routine's label to the item
};

constexpr int kMaxFastRuns = HALF_VIEW_ROWS;
constexpr int kMaxFastItems = 1024;

struct FastRoutinePlan {
  ScalerKind kind;
  int height;
  int run_count;
  int segment_count;
  int segment_first_run[kMaxFastRuns];  // ascending; segment k ends where k + 1 starts
  // The chains in the order they are laid out in each segment: OR first in segment 0, since the
  // routine's first test falls into the first run's OR block; reversed in every next segment.
  FastChain segment_order[kMaxFastRuns][kFastChainCount];
  int chain_count;  // 2 opaque, 3 transparent
  int item_count;
  FastItem items[kMaxFastItems];
  int code_bytes;  // from the routine's label to its end
};

// The plan of the routine of a routine height: segments, blocks, branch forms and offsets.
FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height);

// Bytes of the instruction an item prints (0 for labels).
int FastItemBytes(const FastItem& item);

// The stubs of the fast table. A stub whose set-up changes nothing is the jmp alone, followed by
// 4 bytes that are never run, so that the entries keep their size and place; the first stub
// advances %a0 with lea (which, like adda, leaves the condition codes alone).
struct FastStubs {
  bool first_jumps_at_once;   // no advance: jmp, then padding
  int first_advance_bytes;    // otherwise lea first_advance_bytes(%a0),%a0, then jmp
  bool second_jumps_at_once;  // the second set-up does nothing: jmp, then padding
};

FastStubs FastStubsOf(const TableEntry& entry);

#endif  // KORRIN_GENERATORS_CORE_FAST_LAYOUT_H
