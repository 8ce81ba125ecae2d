#include "opaque_scalers.h"

#include "bit_test.h"
#include "scale_walk.h"

namespace brenwick {

int NextOpaqueRoutineHeight(int height) {
  if (height >= 130) return height + 6;
  if (height >= 110) return height + 4;
  return height + 2;
}

int OpaqueEntriesOfRoutine(int height) {
  if (height >= 130) return 3;
  if (height >= 110) return 2;
  return 1;
}

namespace {

// Both forms branch to the AND block when the bit is 0: tst sets N from the sign bit (bpl),
// btst sets Z to the inverse of the bit (beq).
void WriteBitTest(std::FILE* out, const ScaleRun& run) {
  const char* branch = "bpl.s";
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
      branch = "beq.s";
      break;
  }
  std::fprintf(out, "%s ___a%04x\n", branch, run.label);
}

// The second stub's set-up: bring source row `lsr` to bit 31 of %d0 in one 4-byte form.
void WriteClipSetUp(std::FILE* out, int lsr) {
  if (lsr >= 1 && lsr <= 8) {
    std::fprintf(out, "lsr.l #%d,%%d0;nop /* lsr = %d */\n", lsr, lsr);
  } else if (lsr >= 9 && lsr <= 15) {
    std::fprintf(out, "swap %%d0;rol.l #%d,%%d0 /* lsr = %d */\n", 16 - lsr, lsr);
  } else if (lsr == 16) {
    std::fprintf(out, "swap %%d0;nop /* lsr = %d */\n", lsr);
  } else if (lsr >= 17 && lsr <= 23) {
    std::fprintf(out, "swap %%d0;ror.l #%d,%%d0 /* lsr = %d */\n", lsr - 16, lsr);
  } else if (lsr >= 24 && lsr <= 31) {
    std::fprintf(out, "rol.l #%d,%%d0;nop /* lsr = %d */\n", 32 - lsr, lsr);
  } else {
    std::fprintf(out, "nop;nop /* lsr = %d */\n", lsr);
  }
}

}  // namespace

void GenerateSingleScaler(std::FILE* out, int height) {
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) {
    WriteBitTest(out, run);
    for (int i = 0; i < run.write_count; ++i) std::fprintf(out, "or.w %%d1,(%%a0)+\n");
    if (run.continues) {
      std::fprintf(out, "bra.s ___c%04x\n", run.label);
    } else {
      std::fprintf(out, "rts\n");
    }
    std::fprintf(out, "___a%04x:\n", run.label);
    for (int i = 0; i < run.write_count; ++i) std::fprintf(out, "and.w %%d2,(%%a0)+\n");
    if (run.continues) std::fprintf(out, "___c%04x:\n", run.label);
  }
  std::fprintf(out, "rts\n");
}

void WriteEntry(std::FILE* out, int height, int lsr) {
  // First stub: a short column starts further down the view, (48 - height / 2) words on.
  if (height > VIEW_ROWS) {
    std::fprintf(out, "nop;nop\n");
  } else {
    std::fprintf(out, "adda.w #%d,%%a0\n", (HALF_VIEW_ROWS - height / 2) * 2);
  }
  std::fprintf(out, "jmp __scale%03d(%%pc)\n", height);
  // Second stub: a clipped column skips its first `lsr` source rows.
  WriteClipSetUp(out, lsr);
  std::fprintf(out, "jmp __scale%03d(%%pc)\n", height);
}

void GenerateScalers(std::FILE* out) {
  std::fprintf(out, "#define CLIP_HEIGHT %d // max. height usable without crashing\n",
               kOpaqueClipHeight);
  std::fprintf(out, "\nasm(\".data\n");
  for (int height = 2; height <= kOpaqueLastEntryHeight; height = NextOpaqueRoutineHeight(height)) {
    std::fprintf(out, "__scale%03d:\n", height);
    GenerateSingleScaler(out, height);
  }
  std::fprintf(out, "ScalerJumpTable:\n");
  // Entries of heights without a routine of their own are copies of the routine height's
  // entry, clip shift included.
  for (int height = 2; height <= kOpaqueLastEntryHeight; height = NextOpaqueRoutineHeight(height)) {
    int lsr = ClipShift(height);
    for (int copy = 0; copy < OpaqueEntriesOfRoutine(height); ++copy) WriteEntry(out, height, lsr);
  }
  std::fprintf(out, "\");\n");
}

}  // namespace brenwick
