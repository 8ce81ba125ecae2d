#include "opaque_scalers.h"

#include "scale_walk.h"
#include "scaler_tables.h"
#include "scaler_text.h"

namespace brenwick {

namespace {

// To the run's AND block when the source bit in %d0 is 0.
constexpr RunTest kSourceTest{"%d0", "bpl.s", "beq.s", "___a"};

// The second stub's set-up. The comment states the clip shift the entry was written for, as it
// is, negative values included: the defined text keeps it even where it selects nothing.
void WriteSecondSetUp(TextOut& out, SecondStub stub, int lsr) {
  switch (stub.form) {
    case SecondStubForm::kShiftRight:
      PutLiteral(out, "lsr.l #");
      PutDecimal(out, stub.immediate);
      PutLiteral(out, ",%d0;nop");
      break;
    case SecondStubForm::kSwapRotateLeft:
      PutLiteral(out, "swap %d0;rol.l #");
      PutDecimal(out, stub.immediate);
      PutLiteral(out, ",%d0");
      break;
    case SecondStubForm::kSwap:
      PutLiteral(out, "swap %d0;nop");
      break;
    case SecondStubForm::kSwapRotateRight:
      PutLiteral(out, "swap %d0;ror.l #");
      PutDecimal(out, stub.immediate);
      PutLiteral(out, ",%d0");
      break;
    case SecondStubForm::kRotateLeft:
      PutLiteral(out, "rol.l #");
      PutDecimal(out, stub.immediate);
      PutLiteral(out, ",%d0;nop");
      break;
    case SecondStubForm::kNone:
    case SecondStubForm::kShiftBothRight:
    case SecondStubForm::kInvalid:
      PutLiteral(out, "nop;nop");
      break;
  }
  PutLiteral(out, " /* lsr = ");
  PutDecimal(out, lsr);
  PutLiteral(out, " */\n");
}

}  // namespace

void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height) {
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) {
    const int label = GetNextLabelNr(labels);
    WriteRunTest(out, run, label, kSourceTest);
    WriteOrBlock(out, run.write_count);
    WriteRunEnd(out, run, "bra.s ", "___c", label);
    WriteRunLabelLine(out, "___a", label);
    WriteAndBlock(out, run.write_count);
    if (run.continues) WriteRunLabelLine(out, "___c", label);
  }
  PutLiteral(out, "rts\n");
}

void WriteTableEntry(TextOut& out, const TableEntry& entry) {
  WriteFirstStub(out, kOpaqueFile, entry.routine_height, entry.first);
  WriteSecondSetUp(out, entry.second, entry.clip_shift);
  WriteStubJump(out, kOpaqueFile, entry.routine_height);
}

void WriteEntry(TextOut& out, int height, int lsr) {
  WriteTableEntry(out, EntryOf(ScalerKind::kOpaque, height, lsr));
}

void GenerateScalers(TextOut& out) {
  WriteScalerFileBody(out, kOpaqueFile, ScalerWriters{GenerateSingleScaler, WriteTableEntry});
}

}  // namespace brenwick
