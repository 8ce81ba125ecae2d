// Where a fast routine is cut into segments (fast_layout.h): the fewest cuts that keep every
// branch inside a segment short, and among as many the cheapest.
#ifndef KORRIN_GENERATORS_CORE_FAST_SEGMENTS_H
#define KORRIN_GENERATORS_CORE_FAST_SEGMENTS_H

#include "fast_items.h"

// Sets the plan's segments: where each starts, its chain order and its pool. `scratch` holds
// kMaxFastItems items, the items of each segment tried.
void ChooseSegments(FastRoutinePlan& plan, const WalkRuns& walk, FastItem* scratch);

// The end of the longest segment from run `first` that fits as segment number `segment`, with a
// pool where one is needed (LongestFastSegmentEnd).
int LongestSegmentEnd(ScalerKind kind, const WalkRuns& walk, int segment, int first,
                      FastItem* scratch);

#endif  // KORRIN_GENERATORS_CORE_FAST_SEGMENTS_H
