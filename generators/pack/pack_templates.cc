#include "pack_templates.h"

#include "fast_text.h"
#include "opaque_scalers.h"
#include "scaler_text.h"
#include "transparent_scalers.h"

namespace {

void PutTemplateLabel(TextOut& out, const char* name) {
  PutLiteral(out, ".Lk_");
  PutText(out, name);
  PutLiteral(out, ":\n");
}

// The tests of a register's bits 31, 15, 7 and 0: tst.l, tst.w, tst.b, btst #0.
void WriteTests(TextOut& out, const char* name, const char* reg) {
  PutTemplateLabel(out, name);
  for (int bit : {31, 15, 7, 0}) WriteBitTest(out, bit, reg);
}

FastItem ItemOf(FastItemKind kind) {
  FastItem item{};
  item.kind = kind;
  item.chain = FastChain::kOr;
  item.target_chain = FastChain::kOr;
  return item;
}

// A group of the fast layout's items, printed by its writer from a plan of one run whose block
// label opens the group, so that every branch of the group has its target.
struct ItemGroup {
  FastRoutinePlan plan{};
};

void Add(ItemGroup& group, const FastItem& item) {
  group.plan.items[group.plan.item_count++] = item;
}

ItemGroup StartGroup() {
  ItemGroup group;
  group.plan.run_count = 1;
  Add(group, ItemOf(FastItemKind::kBlockLabel));
  return group;
}

FastItem TestItem(int bit, bool mask, int compare_bytes) {
  FastItem test = ItemOf(FastItemKind::kTest);
  test.bit = bit;
  test.mask = mask;
  test.compare_bytes = compare_bytes;
  return test;
}

FastItem BranchItem(FastItemKind kind, bool on_set, bool long_form) {
  FastItem branch = ItemOf(kind);
  branch.on_set = on_set;
  branch.long_form = long_form;
  return branch;
}

void WriteGroup(TextOut& out, LabelCounter& labels, const char* name, const ItemGroup& group) {
  PutTemplateLabel(out, name);
  WriteFastRoutine(out, labels, group.plan);
}

// A test and the branches after it: taken when the bit is set, when it is clear, and with
// `jump` the bra.
void WriteBranchGroup(TextOut& out, LabelCounter& labels, const char* name, const FastItem& test,
                      bool jump) {
  ItemGroup group = StartGroup();
  Add(group, test);
  Add(group, BranchItem(FastItemKind::kBranch, true, false));
  Add(group, BranchItem(FastItemKind::kBranch, false, false));
  if (jump) Add(group, BranchItem(FastItemKind::kJump, false, false));
  WriteGroup(out, labels, name, group);
}

}  // namespace

void WriteUnpackerTemplates(TextOut& out, ScalerLayout layout) {
  LabelCounter labels;
  // The routine label every template jmp goes to.
  char label[32];
  FormatRoutineLabel(label, sizeof label, kOpaqueFile, 0);
  PutText(out, label);
  PutLiteral(out, ":\n");
  WriteTests(out, "tests_d0", "%d0");
  WriteTests(out, "tests_d3", "%d3");
  PutTemplateLabel(out, "or");
  WriteOrBlock(out, 1);
  PutTemplateLabel(out, "and");
  WriteAndBlock(out, 1);
  PutTemplateLabel(out, "rts");
  ScaleRun last{};
  WriteRunEnd(out, last, "", "", 0);
  // Set: +2 or +4 after the test; clear 2 further; the bra (of the first group) 2 further again.
  WriteBranchGroup(out, labels, "tst_group", TestItem(31, false, 0), true);
  WriteBranchGroup(out, labels, "btst_group", TestItem(0, false, 0), false);
  // The first stub's set-ups, each with the jmp after it: the standard layout's adda.w, and the
  // nops, whose jmp every stub's is.
  if (layout == ScalerLayout::kStandard) {
    PutTemplateLabel(out, "adda");
    WriteFirstStub(out, kOpaqueFile, 0, FirstStub{true, 0});
  }
  PutTemplateLabel(out, "nops");
  WriteFirstStub(out, kOpaqueFile, 0, FirstStub{false, 0});
  // The second stub's set-ups with their shift or rotation count 8, whose field is 0.
  PutTemplateLabel(out, "lsr");
  brenwick::WriteSecondSetUp(out, SecondStub{SecondStubForm::kShiftRight, 8}, 0);
  PutTemplateLabel(out, "swap_rol");
  brenwick::WriteSecondSetUp(out, SecondStub{SecondStubForm::kSwapRotateLeft, 8}, 0);
  PutTemplateLabel(out, "lsr_both");
  talvorn::WriteSecondSetUp(out, SecondStub{SecondStubForm::kShiftBothRight, 8});
  if (layout == ScalerLayout::kStandard) return;
  WriteBranchGroup(out, labels, "cmp_group", TestItem(7, false, 1), false);
  // The compares of the colour and the mask bits, bytes and words, with the value 0.
  for (bool mask : {false, true}) {
    ItemGroup group = StartGroup();
    Add(group, TestItem(7, mask, 1));
    Add(group, TestItem(15, mask, 2));
    WriteGroup(out, labels, mask ? "cmp_d3" : "cmp_d0", group);
  }
  // The skip path's advances: addq.w #8 (count field 0) and lea.
  ItemGroup advances = StartGroup();
  FastItem advance = ItemOf(FastItemKind::kAdvance);
  advance.advance_bytes = 8;
  Add(advances, advance);
  advance.advance_bytes = 10;
  Add(advances, advance);
  WriteGroup(out, labels, "advances", advances);
  // The fast first stub's lea, with the jmp after it.
  TableEntry entry = EntryOf(ScalerKind::kOpaque, 0, 0);
  entry.first = FirstStub{true, 2};
  PutTemplateLabel(out, "lea");
  WriteFastFirstStub(out, kOpaqueFile, entry);
}
