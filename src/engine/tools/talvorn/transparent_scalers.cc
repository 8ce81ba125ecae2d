#include "transparent_scalers.h"

#include "bit_test.h"
#include "scale_walk.h"

namespace talvorn {

int NextTransRoutineHeight(int height) { return height >= 30 ? height + 4 : height + 2; }

int TransEntriesOfRoutine(int height) { return height >= 30 ? 2 : 1; }

namespace {

// The mask test goes to the draw label when the mask bit in %d3 is 1: tst sets N from the sign
// bit (bmi), btst clears Z when the bit is 1 (bne).
void WriteMaskTest(std::FILE* out, const ScaleRun& run) {
  switch (ChooseBitTest(run.bit)) {
    case BitTest::kOutOfRange:
      std::fprintf(out, "\n!!! error h= %d !!!\n", run.bit);
      return;
    case BitTest::kTstByte:
      std::fprintf(out, "tst.b %%d3\n");
      break;
    case BitTest::kTstWord:
      std::fprintf(out, "tst.w %%d3\n");
      break;
    case BitTest::kTstLong:
      std::fprintf(out, "tst.l %%d3\n");
      break;
    case BitTest::kBtst:
      std::fprintf(out, "btst #%d,%%d3\n", run.bit);
      std::fprintf(out, "bne.s ___drtr%04x\n", run.label);
      return;
  }
  std::fprintf(out, "bmi.s ___drtr%04x\n", run.label);
}

// The colour test goes to the AND label when the colour bit in %d0 is 0.
void WriteColourTest(std::FILE* out, const ScaleRun& run) {
  switch (ChooseBitTest(run.bit)) {
    case BitTest::kOutOfRange:
      std::fprintf(out, "\n!!! error h= %d !!!\n", run.bit);
      return;
    case BitTest::kTstByte:
      std::fprintf(out, "tst.b %%d0\n");
      break;
    case BitTest::kTstWord:
      std::fprintf(out, "tst.w %%d0\n");
      break;
    case BitTest::kTstLong:
      std::fprintf(out, "tst.l %%d0\n");
      break;
    case BitTest::kBtst:
      std::fprintf(out, "btst #%d,%%d0\n", run.bit);
      std::fprintf(out, "beq.s ___atr%04x\n", run.label);
      return;
  }
  std::fprintf(out, "bpl.s ___atr%04x\n", run.label);
}

}  // namespace

void GenerateSingleScaler(std::FILE* out, int height) {
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) {
    WriteMaskTest(out, run);
    // Skip path: a run that continues ends before row 48, so its length is its write count
    // and the advance passes exactly the words the drawing path writes.
    if (run.continues) {
      std::fprintf(out, "adda.w #%d,%%a0\n", 2 * run.length);
      std::fprintf(out, "bra.s  ___ctr%04x\n", run.label);
    } else {
      std::fprintf(out, "rts\n");
    }
    std::fprintf(out, "___drtr%04x:\n", run.label);
    WriteColourTest(out, run);
    for (int i = 0; i < run.write_count; ++i) std::fprintf(out, "or.w %%d1,(%%a0)+\n");
    if (run.continues) {
      std::fprintf(out, "bra.s ___ctr%04x\n", run.label);
    } else {
      std::fprintf(out, "rts\n");
    }
    std::fprintf(out, "___atr%04x:\n", run.label);
    for (int i = 0; i < run.write_count; ++i) std::fprintf(out, "and.w %%d2,(%%a0)+\n");
    if (run.continues) std::fprintf(out, "___ctr%04x:\n", run.label);
  }
  std::fprintf(out, "rts\n");
}

void WriteEntry(std::FILE* out, int height, int clip_shift) {
  if (height > VIEW_ROWS) {
    std::fprintf(out, "nop;nop\n");
  } else {
    std::fprintf(out, "adda.w #%d,%%a0\n", (HALF_VIEW_ROWS - height / 2) * 2);
  }
  std::fprintf(out, "jmp __tr_scale%03d(%%pc)\n", height);
  // Only plain shifts of both bit columns fit the 4 bytes here; a larger shift has no 4-byte
  // form, and the error line makes the assembler reject the file.
  if (clip_shift >= 1 && clip_shift <= 8) {
    std::fprintf(out, "lsr.l #%d,%%d0;lsr.l #%d,%%d3\n", clip_shift, clip_shift);
  } else if (clip_shift >= 9 && clip_shift <= 31) {
    std::fprintf(out, "ERROR: INVALID SHIFT\n");
  } else {
    std::fprintf(out, "nop;nop\n");
  }
  std::fprintf(out, "jmp __tr_scale%03d(%%pc)\n", height);
}

void WriteSpriteDelta(std::FILE* out) {
  std::fprintf(out, "INTERNAL_REFERENCED unsigned short sprite_delta[%d/2]={\n",
               kTransLastEntryHeight);
  for (int height = 2; height <= kTransLastEntryHeight; height += 2) {
    std::fprintf(out, "(63<<8)/%d", height);
    if (height < kTransLastEntryHeight) {
      std::fprintf(out, ",");
      // Five elements a line.
      if ((height - 2) % 10 == 8) std::fprintf(out, "\n");
    }
  }
  std::fprintf(out, "};\n\n");
}

void GenerateScalers(std::FILE* out) {
  std::fprintf(out, "#define TRANS_CLIP_HEIGHT %d // max. height usable without crashing\n",
               kTransClipHeight);
  std::fprintf(out, "\nasm(\".data\n");
  for (int height = 2; height <= kTransLastEntryHeight; height = NextTransRoutineHeight(height)) {
    std::fprintf(out, "__tr_scale%03d:\n", height);
    GenerateSingleScaler(out, height);
  }
  std::fprintf(out, "TransScalerJumpTable:\n");
  for (int height = 2; height <= kTransLastEntryHeight; height = NextTransRoutineHeight(height)) {
    int clip_shift = ClipShift(height);
    for (int copy = 0; copy < TransEntriesOfRoutine(height); ++copy) {
      WriteEntry(out, height, clip_shift);
    }
  }
  std::fprintf(out, "\");\n");
  WriteSpriteDelta(out);
}

}  // namespace talvorn
