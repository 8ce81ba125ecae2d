/*
 * Plans a routine in steps that build on each other: segments are chosen on a scratch array, their
 * items are appended to the plan, and repeated returns are dropped. Branch forms come last,
 * because dropping an item shortens the distances they depend on.
 */
#include "fast_layout.h"

#include <cstdio>
#include <cstdlib>

#include "fast_branches.h"
#include "fast_items.h"
#include "fast_segments.h"

namespace {

[[noreturn]] void StopOnTooManyItems(ScalerKind kind, int height, int needed, int capacity) {
  std::fprintf(stderr,
               "internal error: the fast layout of the %s routine of height %d needs %d items, "
               "more than the %d a plan holds\n",
               DescriptionOf(kind).name, height, needed, capacity);
  std::abort();
}

// A block of the last run that would end in rts just before a skip block that is a bare rts
// runs on into that one instead.
void DropRepeatedReturns(FastRoutinePlan& plan) {
  int kept = 0;
  // Compacts in place: `kept` never passes `i`, so the items looked at ahead are still unmoved.
  // With return, label, return at 5, 6, 7, the first goes and the others move to 5 and 6.
  for (int i = 0; i < plan.item_count; ++i) {
    const bool repeated = plan.items[i].kind == FastItemKind::kReturn &&
                          i + 2 < plan.item_count &&
                          plan.items[i + 1].kind == FastItemKind::kBlockLabel &&
                          plan.items[i + 2].kind == FastItemKind::kReturn;
    if (!repeated) plan.items[kept++] = plan.items[i];
  }
  plan.item_count = kept;
}

}  // namespace

FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height, int item_capacity) {
  const WalkRuns walk = WalkOf(height);
  FastRoutinePlan plan{};
  plan.kind = kind;
  plan.run_count = walk.count;
  plan.chain_count = ChainCountOf(kind);
  FastItem scratch[kMaxFastItems];  // the items of each segment tried
  ChooseSegments(plan, walk, scratch);
  // A larger request is cut to the size of the plan's array, which the sink writes into.
  const int capacity = item_capacity < kMaxFastItems ? item_capacity : kMaxFastItems;
  ItemSink sink{plan.items, capacity, 0};
  PutHead(sink, kind, walk);
  for (int segment = 0; segment < plan.segment_count; ++segment) {
    PutSegment(sink, kind, walk, ShapeOf(plan, segment));
  }
  // This must come before the count is stored, since later steps index the array up to it.
  if (sink.count > capacity) StopOnTooManyItems(kind, height, sink.count, capacity);
  plan.item_count = sink.count;
  DropRepeatedReturns(plan);
  RelaxBranches(plan);
  return plan;
}

FastRoutinePlan PlanFastRoutine(ScalerKind kind, int height) {
  return PlanFastRoutine(kind, height, kMaxFastItems);
}

int LongestFastSegmentEnd(ScalerKind kind, int height, int segment, int first) {
  FastItem scratch[kMaxFastItems];
  return LongestSegmentEnd(kind, WalkOf(height), segment, first, scratch);
}
