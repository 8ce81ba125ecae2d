#include "transparent_scalers.h"

#include "scale_walk.h"
#include "scaler_tables.h"
#include "scaler_text.h"

namespace talvorn {

namespace {

// The mask test goes to the draw label when the mask bit in %d3 is 1.
constexpr RunTest kMaskTest{"%d3", "bmi.s", "bne.s", "___drtr"};
// The colour test goes to the AND label when the colour bit in %d0 is 0.
constexpr RunTest kColourTest{"%d0", "bpl.s", "beq.s", "___atr"};

}  // namespace

void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height) {
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) {
    const int label = GetNextLabelNr(labels);
    WriteRunTest(out, run, label, kMaskTest);
    // Skip path: a run that continues ends before row 48, so its length is its write count and
    // the advance passes exactly the words the drawing path writes.
    if (run.continues) {
      PutLiteral(out, "adda.w #");
      PutDecimal(out, 2 * run.length);
      PutLiteral(out, ",%a0\n");
    }
    // The skip branch has two blanks after bra.s, the OR branch one: both are the defined text.
    WriteRunEnd(out, run, "bra.s  ", "___ctr", label);
    WriteRunLabelLine(out, "___drtr", label);
    WriteRunTest(out, run, label, kColourTest);
    WriteOrBlock(out, run.write_count);
    WriteRunEnd(out, run, "bra.s ", "___ctr", label);
    WriteRunLabelLine(out, "___atr", label);
    WriteAndBlock(out, run.write_count);
    if (run.continues) WriteRunLabelLine(out, "___ctr", label);
  }
  PutLiteral(out, "rts\n");
}

void WriteTableEntry(TextOut& out, const TableEntry& entry) {
  WriteFirstStub(out, kTransparentFile, entry.routine_height, entry.first);
  const SecondStub second = entry.second;
  switch (second.form) {
    case SecondStubForm::kShiftBothRight:
      PutLiteral(out, "lsr.l #");
      PutDecimal(out, second.immediate);
      PutLiteral(out, ",%d0;lsr.l #");
      PutDecimal(out, second.immediate);
      PutLiteral(out, ",%d3\n");
      break;
    case SecondStubForm::kInvalid:
      // A shift of 9 or more has no 4-byte form for both registers; the line makes the assembler
      // reject the file rather than let the table lose its fixed entry size.
      PutLiteral(out, "ERROR: INVALID SHIFT\n");
      break;
    default:
      PutLiteral(out, "nop;nop\n");
      break;
  }
  WriteStubJump(out, kTransparentFile, entry.routine_height);
}

void WriteEntry(TextOut& out, int height, int clip_shift) {
  WriteTableEntry(out, EntryOf(ScalerKind::kTransparent, height, clip_shift));
}

void WriteSpriteDelta(TextOut& out) {
  const int last = kTransparentFile.last_entry_height;
  PutLiteral(out, "INTERNAL_REFERENCED unsigned short sprite_delta[");
  PutDecimal(out, last);
  PutLiteral(out, "/2]={\n");
  for (int height = kFirstEntryHeight; height <= last; height += 2) {
    PutLiteral(out, "(63<<8)/");
    PutDecimal(out, height);
    if (height < last) {
      PutChar(out, ',');
      // Five elements a line.
      if ((height - 2) % 10 == 8) PutChar(out, '\n');
    }
  }
  PutLiteral(out, "};\n\n");
}

void GenerateScalers(TextOut& out) {
  WriteScalerFileBody(out, kTransparentFile, ScalerWriters{GenerateSingleScaler, WriteTableEntry});
  WriteSpriteDelta(out);
}

}  // namespace talvorn
