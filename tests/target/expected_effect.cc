#include "expected_effect.h"

#include "scale_walk.h"

const char* StubName(Stub stub) { return stub == Stub::kFirst ? "first stub" : "second stub"; }

int RoutineServingEntry(ScalerKind kind, int entry_height) {
  const int e = entry_height;
  if (kind == ScalerKind::kOpaque) {
    // Every even height to 108 has its own routine; two heights share one up to 128, three
    // from 130, each sent to the lowest of its group.
    if (e <= 108) return e;
    if (e <= 128) return 110 + 4 * ((e - 110) / 4);
    return 130 + 6 * ((e - 130) / 6);
  }
  // Own routines to 28; from 30 pairs of heights share the lower one's routine.
  if (e <= 28) return e;
  return 30 + 4 * ((e - 30) / 4);
}

namespace {

uint32_t RotateRight(uint32_t value, int count) {
  return (value >> count) | (value << (32 - count));
}

bool BitOf(uint32_t value, int bit) { return ((value >> bit) & 1u) != 0; }

// The first stub starts the pass 48 - height / 2 words on for routine heights up to the view's,
// so the column ends at word 48 (word 49 for the heights whose last run writes a row more);
// taller routines start where %a0 points.
int FirstStubOffsetWords(int routine_height) {
  return routine_height <= VIEW_ROWS ? HALF_VIEW_ROWS - routine_height / 2 : 0;
}

// The second stub moves the source bits down by the routine's clip shift, so the routine's first
// source row reads what the caller put in bit 31. Opaque: a logical shift for 1 to 8, a rotation
// beyond (only the bits that come in at the top differ); transparent: a logical shift of both
// colour and mask for 1 to 8. Any other clip shift leaves the bits alone.
void ApplySecondStub(ScalerKind kind, int clip_shift, ScalerInput* bits) {
  if (clip_shift >= 1 && clip_shift <= 8) {
    bits->d0 >>= clip_shift;
    if (kind == ScalerKind::kTransparent) bits->d3 >>= clip_shift;
  } else if (kind == ScalerKind::kOpaque && clip_shift >= 9 && clip_shift <= 31) {
    bits->d0 = RotateRight(bits->d0, clip_shift);
  }
}

}  // namespace

ExpectedEffect ExpectEffect(ScalerKind kind, int entry_height, Stub stub, const ScalerInput& in) {
  ExpectedEffect effect{};
  const int routine = RoutineServingEntry(kind, entry_height);
  effect.routine_height = routine;
  ScalerInput bits = in;
  int word = 0;
  if (stub == Stub::kFirst) {
    word = FirstStubOffsetWords(routine);
  } else {
    ApplySecondStub(kind, ClipShift(routine), &bits);
  }
  effect.d0 = bits.d0;
  effect.d3 = bits.d3;

  ScaleWalk walk = StartScaleWalk(routine);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) {
    if (kind == ScalerKind::kTransparent && !BitOf(bits.d3, run.bit)) {
      // Masked out: the run's rows are passed over, unless it is the last, which just returns.
      if (!run.continues) break;
      word += run.length;
      continue;
    }
    // Drawn: every written row of the run gets the OR word when the colour (or source) bit is
    // 1, the AND word when it is 0.
    const WordOp op = BitOf(bits.d0, run.bit) ? WordOp::kOr : WordOp::kAnd;
    for (int row = 0; row < run.write_count; ++row) effect.writes.push_back({word++, op});
  }
  effect.end_word = word;
  return effect;
}
