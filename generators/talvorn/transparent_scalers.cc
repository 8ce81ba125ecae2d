#include "transparent_scalers.h"

#include "bit_test.h"
#include "scale_walk.h"

namespace talvorn {

int NextTransRoutineHeight(int height) { return height >= 30 ? height + 4 : height + 2; }

int TransEntriesOfRoutine(int height) { return height >= 30 ? 2 : 1; }

namespace {

// The two tests of a run differ in the register, the branch sense and the target label.
struct RunTest {
  const char* reg;
  const char* tst_branch;   // after tst, which sets N from the bit
  const char* btst_branch;  // after btst, which sets Z to the bit's inverse
  const char* label_prefix;
};

// The mask test goes to the draw label when the mask bit in %d3 is 1.
constexpr RunTest kMaskTest{"%d3", "bmi.s", "bne.s", "___drtr"};
// The colour test goes to the AND label when the colour bit in %d0 is 0.
constexpr RunTest kColourTest{"%d0", "bpl.s", "beq.s", "___atr"};

void WriteRunTest(std::FILE* out, const ScaleRun& run, const RunTest& test) {
  const char* branch = test.tst_branch;
  switch (ChooseBitTest(run.bit)) {
    case BitTest::kOutOfRange:
      std::fprintf(out, "\n!!! error h= %d !!!\n", run.bit);
      return;
    case BitTest::kTstByte:
      std::fprintf(out, "tst.b %s\n", test.reg);
      break;
    case BitTest::kTstWord:
      std::fprintf(out, "tst.w %s\n", test.reg);
      break;
    case BitTest::kTstLong:
      std::fprintf(out, "tst.l %s\n", test.reg);
      break;
    case BitTest::kBtst:
      std::fprintf(out, "btst #%d,%s\n", run.bit, test.reg);
      branch = test.btst_branch;
      break;
  }
  std::fprintf(out, "%s %s%04x\n", branch, test.label_prefix, run.label);
}

}  // namespace

void GenerateSingleScaler(std::FILE* out, int height) {
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) {
    WriteRunTest(out, run, kMaskTest);
    // Skip path: a run that continues ends before row 48, so its length is its write count
    // and the advance passes exactly the words the drawing path writes.
    if (run.continues) {
      std::fprintf(out, "adda.w #%d,%%a0\n", 2 * run.length);
      std::fprintf(out, "bra.s  ___ctr%04x\n", run.label);
    } else {
      std::fprintf(out, "rts\n");
    }
    std::fprintf(out, "___drtr%04x:\n", run.label);
    WriteRunTest(out, run, kColourTest);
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
