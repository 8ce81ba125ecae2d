// The forms of a fast routine's branches: every branch starts short, and one whose displacement
// an 8-bit field cannot hold (or would hold as 0, which encodes the long form) becomes long,
// after which the offsets are worked out again, until nothing changes. Branches only grow, so
// this ends. The choice of segments asks the same of a segment's items on their own.
#ifndef KORRIN_GENERATORS_CORE_FAST_BRANCHES_H
#define KORRIN_GENERATORS_CORE_FAST_BRANCHES_H

#include "fast_layout.h"

// A branch, a bra or a trampoline: an item with a target.
bool IsBranch(const FastItem& item);

// Which branches may grow: all of them, or the trampolines alone (the others as they are
// marked).
enum class GrowingBranches { kAll, kTrampolines };

// Marks long every branch `which` takes in whose short form does not reach its target (a target
// that is not among the items is far), and lays the items out again, until nothing changes:
// their offsets are set. Returns the bytes of all.
int GrowBranchesToReach(FastItem* items, int count, GrowingBranches which);

// The plan's branch forms, offsets and code bytes.
void RelaxBranches(FastRoutinePlan& plan);

// The block that follows a list of items in memory, at `offset` bytes from their first.
struct FollowingBlock {
  FastChain chain;
  int run;
  int offset;
};

// Whether every branch of a list of laid-out items that is not marked long reaches its target
// short: a target among the items, or, for a conditional branch to the following block, that.
bool ShortBranchesReach(const FastItem* items, int count, const FollowingBlock& following);

#endif  // KORRIN_GENERATORS_CORE_FAST_BRANCHES_H
