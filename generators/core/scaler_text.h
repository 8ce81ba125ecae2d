// The text both generators write alike: the frame of the file (height macro, the asm statement
// around the code, the labels), the test of a run's bit, and the first stub of an entry. Each
// program writes the rest of its text itself.
#ifndef KORRIN_GENERATORS_CORE_SCALER_TEXT_H
#define KORRIN_GENERATORS_CORE_SCALER_TEXT_H

#include "label_counter.h"
#include "scale_walk.h"
#include "scaler_tables.h"
#include "text_out.h"

// What both files are made of after the banner: the height macro line ("#define CLIP_HEIGHT
// 168 // ..."), the asm statement, whose string starts with the directive .data, holding every
// routine under its label and the jump table, and the statement's closing line. The program's
// own writers give the routines' bodies and the entries.
struct ScalerWriters {
  void (*generate_single_scaler)(TextOut& out, LabelCounter& labels, int height);
  void (*write_table_entry)(TextOut& out, const TableEntry& entry);
};

void WriteScalerFileBody(TextOut& out, const ScalerFileDescription& file,
                         const ScalerWriters& writers);

// A run's local label: the prefix and the run's label number in four hexadecimal digits.
void PutRunLabel(TextOut& out, const char* prefix, int label);

// The line that defines a run's local label: "___a0001:".
void WriteRunLabelLine(TextOut& out, const char* prefix, int label);

// Where a path through a run goes on: `branch` to the run's continue label (prefix
// `continue_prefix`), or back to the caller with rts after the last run.
void WriteRunEnd(TextOut& out, const ScaleRun& run, const char* branch,
                 const char* continue_prefix, int label);

// The test of a bit of `reg` on a line of its own: tst.b, tst.w or tst.l for bits 7, 15 and 31,
// the two-word btst for any other bit. A bit out of range gets the error line the assembler
// rejects instead, and the result is false.
bool WriteBitTest(TextOut& out, int bit, const char* reg);

// How one test of a run's bit is written: the register that holds the bits, the branch after a
// tst (which sets N from the bit) and after a btst (which sets Z to the bit's inverse), and the
// label it branches to, which is this prefix and the run's label number.
struct RunTest {
  const char* reg;
  const char* tst_branch;
  const char* btst_branch;
  const char* label_prefix;
};

// The test of the run's bit (WriteBitTest) and its branch; no branch after the error line.
void WriteRunTest(TextOut& out, const ScaleRun& run, int label, const RunTest& test);

// A run's OR block (or.w %d1,(%a0)+) or AND block (and.w %d2,(%a0)+): one line per row it
// writes.
void WriteOrBlock(TextOut& out, int rows);
void WriteAndBlock(TextOut& out, int rows);

// Both stubs end in "jmp __scale046(%pc)".
void WriteStubJump(TextOut& out, const ScalerFileDescription& file, int routine_height);
// The first stub, set-up and jump.
void WriteFirstStub(TextOut& out, const ScalerFileDescription& file, int routine_height,
                    FirstStub stub);

#endif  // KORRIN_GENERATORS_CORE_SCALER_TEXT_H
