#include "fast_text.h"

#include "scaler_text.h"

namespace {

const char* BlockPrefix(FastChain chain) {
  switch (chain) {
    case FastChain::kOr:
      return "___o";
    case FastChain::kAnd:
      return "___a";
    case FastChain::kSkip:
      return "___s";
  }
  return "___o";
}

constexpr char kDrawPrefix[] = "___d";

// Out of range, the error line of the standard layout; the branch item after it is still
// written.
void WriteTest(TextOut& out, const FastItem& test) {
  WriteBitTest(out, test.bit, test.mask ? "%d3" : "%d0");
}

// tst sets N from the bit, btst sets Z to its inverse.
const char* BranchMnemonic(const FastItem& branch, int tested_bit) {
  if (branch.kind == FastItemKind::kJump) return "bra";
  if (IsTstBit(tested_bit)) return branch.on_set ? "bmi" : "bpl";
  return branch.on_set ? "bne" : "beq";
}

void WriteBranch(TextOut& out, const FastItem& branch, int tested_bit, int first_label) {
  PutText(out, BranchMnemonic(branch, tested_bit));
  PutLiteral(out, branch.long_form ? ".w " : ".s ");
  PutRunLabel(out, branch.to_draw ? kDrawPrefix : BlockPrefix(branch.chain),
              first_label + branch.run);
  PutChar(out, '\n');
}

void WriteAdvance(TextOut& out, int bytes) {
  if (bytes <= 8) {
    PutLiteral(out, "addq.w #");
    PutDecimal(out, bytes);
    PutLiteral(out, ",%a0\n");
  } else {
    PutLiteral(out, "lea ");
    PutDecimal(out, bytes);
    PutLiteral(out, "(%a0),%a0\n");
  }
}

}  // namespace

void WriteFastRoutine(TextOut& out, LabelCounter& labels, const FastRoutinePlan& plan) {
  int first_label = 0;
  for (int run = 0; run < plan.run_count; ++run) {
    const int label = GetNextLabelNr(labels);
    if (run == 0) first_label = label;
  }
  int tested_bit = 0;
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    switch (item.kind) {
      case FastItemKind::kBlockLabel:
        WriteRunLabelLine(out, BlockPrefix(item.chain), first_label + item.run);
        break;
      case FastItemKind::kDrawLabel:
        WriteRunLabelLine(out, kDrawPrefix, first_label + item.run);
        break;
      case FastItemKind::kWrites:
        if (item.chain == FastChain::kOr) {
          WriteOrBlock(out, item.count);
        } else {
          WriteAndBlock(out, item.count);
        }
        break;
      case FastItemKind::kAdvance:
        WriteAdvance(out, item.count);
        break;
      case FastItemKind::kTest:
        WriteTest(out, item);
        tested_bit = item.bit;
        break;
      case FastItemKind::kBranch:
      case FastItemKind::kJump:
        WriteBranch(out, item, tested_bit, first_label);
        break;
      case FastItemKind::kReturn:
        PutLiteral(out, "rts\n");
        break;
    }
  }
}

void WriteFastFirstStub(TextOut& out, const ScalerFileDescription& file, const TableEntry& entry) {
  const FastStubs stubs = FastStubsOf(entry);
  if (stubs.first_jumps_at_once) {
    WriteStubJump(out, file, entry.routine_height);
    PutLiteral(out, "nop;nop\n");
    return;
  }
  PutLiteral(out, "lea ");
  PutDecimal(out, stubs.first_advance_bytes);
  PutLiteral(out, "(%a0),%a0\n");
  WriteStubJump(out, file, entry.routine_height);
}

void WriteFastTableEntry(TextOut& out, const ScalerFileDescription& file, const TableEntry& entry,
                         SecondSetUpWriter write_second_set_up) {
  WriteFastFirstStub(out, file, entry);
  if (FastStubsOf(entry).second_jumps_at_once) {
    WriteStubJump(out, file, entry.routine_height);
    write_second_set_up(out, entry);
    return;
  }
  write_second_set_up(out, entry);
  WriteStubJump(out, file, entry.routine_height);
}
