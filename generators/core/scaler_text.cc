#include "scaler_text.h"

void WriteScalerFileBody(TextOut& out, const ScalerFileDescription& file,
                         const ScalerWriters& writers) {
  const ScalerTable table = BuildScalerTable(file.kind);
  PutLiteral(out, "#define ");
  PutText(out, file.height_macro);
  PutChar(out, ' ');
  PutDecimal(out, file.height_macro_value);
  PutLiteral(out, " // max. height usable without crashing\n");
  PutLiteral(out, "\nasm(\".data\n");
  // The routines in ascending height; their runs number their labels through the whole file.
  LabelCounter labels;
  for (int i = 0; i < table.routine_count; ++i) {
    char label[32];
    FormatRoutineLabel(label, sizeof label, file, table.routine_heights[i]);
    PutText(out, label);
    PutLiteral(out, ":\n");
    writers.generate_single_scaler(out, labels, table.routine_heights[i]);
  }
  // One entry per even height, each written from the routine that serves it.
  PutText(out, file.table_label);
  PutLiteral(out, ":\n");
  for (int i = 0; i < table.entry_count; ++i) {
    writers.write_table_entry(out, table.entries[i]);
  }
  PutLiteral(out, "\");\n");
}

void PutRunLabel(TextOut& out, const char* prefix, int label) {
  PutText(out, prefix);
  PutHex4(out, static_cast<unsigned>(label));
}

void WriteRunLabelLine(TextOut& out, const char* prefix, int label) {
  PutRunLabel(out, prefix, label);
  PutLiteral(out, ":\n");
}

void WriteRunEnd(TextOut& out, const ScaleRun& run, const char* branch,
                 const char* continue_prefix, int label) {
  if (run.continues) {
    PutText(out, branch);
    PutRunLabel(out, continue_prefix, label);
    PutChar(out, '\n');
  } else {
    PutLiteral(out, "rts\n");
  }
}


bool WriteBitTest(TextOut& out, int bit, const char* reg) {
  // The range first, then the three sign bits. Out of range, the line names the bit, not the
  // height, although it says "h=": that is the line the file defines, and the assembler rejects
  // it, which is its purpose.
  if (bit < 0 || bit > 31) {
    PutLiteral(out, "\n!!! error h= ");
    PutDecimal(out, bit);
    PutLiteral(out, " !!!\n");
    return false;
  }
  if (IsTstBit(bit)) {
    PutLiteral(out, bit == 7 ? "tst.b " : bit == 15 ? "tst.w " : "tst.l ");
  } else {
    PutLiteral(out, "btst #");
    PutDecimal(out, bit);
    PutChar(out, ',');
  }
  PutText(out, reg);
  PutChar(out, '\n');
  return true;
}

void WriteRunTest(TextOut& out, const ScaleRun& run, int label, const RunTest& test) {
  if (!WriteBitTest(out, run.bit, test.reg)) return;
  PutText(out, IsTstBit(run.bit) ? test.tst_branch : test.btst_branch);
  PutChar(out, ' ');
  PutRunLabel(out, test.label_prefix, label);
  PutChar(out, '\n');
}

void WriteOrBlock(TextOut& out, int rows) { PutRepeated(out, "or.w %d1,(%a0)+\n", rows); }

void WriteAndBlock(TextOut& out, int rows) { PutRepeated(out, "and.w %d2,(%a0)+\n", rows); }

void WriteStubJump(TextOut& out, const ScalerFileDescription& file, int routine_height) {
  char label[32];
  FormatRoutineLabel(label, sizeof label, file, routine_height);
  PutLiteral(out, "jmp ");
  PutText(out, label);
  PutLiteral(out, "(%pc)\n");
}

void WriteFirstStub(TextOut& out, const ScalerFileDescription& file, int routine_height,
                    FirstStub stub) {
  if (stub.advances) {
    PutLiteral(out, "adda.w #");
    PutDecimal(out, stub.advance_bytes);
    PutLiteral(out, ",%a0\n");
  } else {
    PutLiteral(out, "nop;nop\n");
  }
  WriteStubJump(out, file, routine_height);
}
