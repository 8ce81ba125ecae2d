/*
 * Prints 68000 assembly text for a finished plan and for its jump-table entries, deciding spelling
 * but not layout. The item loop walks the plan in order and keeps the latest test, because a
 * conditional branch can only be spelled once it is known which flag that test set. Labels are a
 * prefix for the sort of place plus the run's number, and definitions and branches build them
 * through the same helpers so that they match. The stub writers work from the table entry alone
 * and share nothing with the routine loop.
 */
#include "fast_text.h"

#include "fast_stubs.h"
#include "scaler_text.h"

namespace {

// One run can own several labels under the same number, so the prefix is what keeps them apart.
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

// The colour tests: running on into the AND block of their run, or into its OR block.
const char* DrawPrefix(FastChain into) { return into == FastChain::kOr ? "___e" : "___d"; }

constexpr char kTrampolinePrefix[] = "___t";

// Out of range, the error line of the standard layout; the branch item after it is still
// written.
void WriteTest(TextOut& out, const FastItem& test) {
  const char* reg = test.mask ? "%d3" : "%d0";
  // A compare_bytes of 0 selects the single-bit test; 1 gives a byte compare and any other value a
  // word compare.
  if (test.compare_bytes == 0) {
    WriteBitTest(out, test.bit, reg);
    return;
  }
  PutLiteral(out, test.compare_bytes == 1 ? "cmpi.b #" : "cmpi.w #");
  PutDecimal(out, test.compare_value);
  PutChar(out, ',');
  PutText(out, reg);
  PutChar(out, '\n');
}

// tst sets N from the bit, btst sets Z to its inverse, and cmpi clears C when the register is
// at least the value, that is when the bit is set.
const char* BranchMnemonic(const FastItem& branch, const FastItem& test) {
  if (branch.kind == FastItemKind::kJump || branch.kind == FastItemKind::kTrampoline) return "bra";
  if (test.compare_bytes != 0) return branch.on_set ? "bcc" : "bcs";
  if (IsTstBit(test.bit)) return branch.on_set ? "bmi" : "bpl";
  return branch.on_set ? "bne" : "beq";
}

void WriteBranch(TextOut& out, const FastItem& branch, const FastItem& test, int first_label) {
  PutText(out, BranchMnemonic(branch, test));
  PutLiteral(out, branch.long_form ? ".w " : ".s ");
  // The trampoline flag is looked at first, so it wins over to_draw when both are set.
  PutRunLabel(out, branch.to_trampoline ? kTrampolinePrefix
                   : branch.to_draw     ? DrawPrefix(branch.target_chain)
                                        : BlockPrefix(branch.target_chain),
              first_label + branch.target_run);
  PutChar(out, '\n');
}

void WriteAdvance(TextOut& out, int bytes) {
  // addq encodes only 1 to 8, so 8 gives "addq.w #8,%a0" and 10 gives "lea 10(%a0),%a0". Neither
  // form changes the condition codes when the target is an address register, so a test's result
  // survives an advance.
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
  // All numbers are taken before any text is written, since a branch may name a later run. They
  // are consecutive: with the counter at 12 and three runs, run 2 is label 14 and the counter ends
  // at 15.
  for (int run = 0; run < plan.run_count; ++run) {
    const int label = GetNextLabelNr(labels);
    if (run == 0) first_label = label;
  }
  FastItem test{};
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    switch (item.kind) {
      case FastItemKind::kBlockLabel:
        WriteRunLabelLine(out, BlockPrefix(item.chain), first_label + item.run);
        break;
      case FastItemKind::kDrawLabel:
        WriteRunLabelLine(out, DrawPrefix(item.chain), first_label + item.run);
        break;
      case FastItemKind::kWrites:
        if (item.chain == FastChain::kOr) {
          WriteOrBlock(out, item.rows);
        } else {
          WriteAndBlock(out, item.rows);
        }
        break;
      case FastItemKind::kAdvance:
        WriteAdvance(out, item.advance_bytes);
        break;
      case FastItemKind::kTest:
        WriteTest(out, item);
        // Kept by value until the next test, so several branches can follow one test.
        test = item;
        break;
      case FastItemKind::kBranch:
      case FastItemKind::kJump:
        WriteBranch(out, item, test, first_label);
        break;
      case FastItemKind::kReturn:
        PutLiteral(out, "rts\n");
        break;
      case FastItemKind::kTrampoline:
        WriteRunLabelLine(out, kTrampolinePrefix, first_label + item.run);
        WriteBranch(out, item, test, first_label);
        break;
    }
  }
}

void WriteFastFirstStub(TextOut& out, const ScalerFileDescription& file, const TableEntry& entry) {
  const FastStubs stubs = FastStubsOf(entry);
  if (stubs.first_jumps_at_once) {
    WriteStubJump(out, file, entry.routine_height);
    // Two 2-byte nops fill the place of the 4-byte set-up, keeping the stub at 8 bytes.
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
    // Still written after the jmp, because the second stub must keep its full size for later
    // entries to stay at their offsets.
    write_second_set_up(out, entry);
    return;
  }
  write_second_set_up(out, entry);
  WriteStubJump(out, file, entry.routine_height);
}
