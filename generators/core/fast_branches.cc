#include "fast_branches.h"

namespace {

// Where the labels a branch can go to stand among a list of items, by run: each chain's block
// labels, the colour tests in front of each chain's blocks and the trampolines. -1 where none is.
struct LabelOffsets {
  int block[kFastChainCount][kMaxFastRuns];
  int draw[kFastChainCount][kMaxFastRuns];
  int trampoline[kMaxFastRuns];
};

void FindLabels(const FastItem* items, int count, LabelOffsets* labels) {
  for (int run = 0; run < kMaxFastRuns; ++run) {
    for (int c = 0; c < kFastChainCount; ++c) {
      labels->block[c][run] = -1;
      labels->draw[c][run] = -1;
    }
    labels->trampoline[run] = -1;
  }
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (item.run < 0 || item.run >= kMaxFastRuns) continue;
    if (item.kind == FastItemKind::kBlockLabel) {
      labels->block[static_cast<int>(item.chain)][item.run] = item.offset;
    } else if (item.kind == FastItemKind::kDrawLabel) {
      labels->draw[static_cast<int>(item.chain)][item.run] = item.offset;
    } else if (item.kind == FastItemKind::kTrampoline) {
      labels->trampoline[item.run] = item.offset;
    }
  }
}

// The offset of the label a branch (or a trampoline) goes to, -1 when it is not among the items.
int TargetOffset(const LabelOffsets& labels, const FastItem& branch) {
  if (branch.target_run < 0 || branch.target_run >= kMaxFastRuns) return -1;
  if (branch.to_trampoline) return labels.trampoline[branch.target_run];
  const int chain = static_cast<int>(branch.target_chain);
  if (branch.to_draw) return labels.draw[chain][branch.target_run];
  return labels.block[chain][branch.target_run];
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

}  // namespace

bool IsBranch(const FastItem& item) {
  return item.kind == FastItemKind::kBranch || item.kind == FastItemKind::kJump ||
         item.kind == FastItemKind::kTrampoline;
}

int GrowBranchesToReach(FastItem* items, int count, GrowingBranches which) {
  LabelOffsets labels;
  for (;;) {
    const int bytes = LayOut(items, count);
    FindLabels(items, count, &labels);
    bool grew = false;
    for (int i = 0; i < count; ++i) {
      FastItem& item = items[i];
      if (!IsBranch(item) || item.long_form) continue;
      if (which == GrowingBranches::kTrampolines && item.kind != FastItemKind::kTrampoline) {
        continue;
      }
      if (ReachesShort(item.offset, TargetOffset(labels, item))) continue;
      item.long_form = true;
      grew = true;
    }
    if (!grew) return bytes;
  }
}

void RelaxBranches(FastRoutinePlan& plan) {
  plan.code_bytes = GrowBranchesToReach(plan.items, plan.item_count, GrowingBranches::kAll);
}

bool ShortBranchesReach(const FastItem* items, int count, const FollowingBlock& following) {
  LabelOffsets labels;
  FindLabels(items, count, &labels);
  for (int i = 0; i < count; ++i) {
    const FastItem& item = items[i];
    if (!IsBranch(item) || item.long_form) continue;
    const bool to_following = item.kind == FastItemKind::kBranch && !item.to_trampoline &&
                              !item.to_draw && item.target_chain == following.chain &&
                              item.target_run == following.run;
    const int target = to_following ? following.offset : TargetOffset(labels, item);
    if (!ReachesShort(item.offset, target)) return false;
  }
  return true;
}
