#include "expected_effect.h"

#include "sampled_rows.h"

const char* StubName(Stub stub) { return stub == Stub::kFirst ? "first stub" : "second stub"; }

int LastEntryHeight(ScalerKind kind) { return kind == ScalerKind::kOpaque ? 170 : 120; }

uint32_t StubOffsetInTable(int entry_height, Stub stub) {
  return static_cast<uint32_t>((entry_height - 2) / 2 * 16 + (stub == Stub::kSecond ? 8 : 0));
}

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

int ClipShiftOfRoutine(int routine_height) {
  // The routine heights above 98 and the source rows each loses at the top.
  static const struct {
    int height;
    int shift;
  } kClipShifts[] = {{100, 1},  {102, 1},  {104, 2},  {106, 3},  {108, 3},  {110, 4},
                     {114, 5},  {118, 5},  {122, 6},  {126, 7},  {130, 8},  {136, 9},
                     {142, 10}, {148, 11}, {154, 11}, {160, 12}, {166, 13}};
  for (const auto& clip : kClipShifts) {
    if (clip.height == routine_height) return clip.shift;
  }
  return 0;
}

int WordsPerCall(int routine_height) {
  if (routine_height <= 64) return routine_height / 2;
  if (routine_height <= 94) return routine_height / 2 + 1;
  return 48;
}

int FirstWordThroughStub(int routine_height, Stub stub) {
  // Through the first stub a column up to the view's 96 rows starts 48 - R / 2 words on, so
  // that every column ends on the same word; taller ones and the second stub start at %a0.
  if (stub == Stub::kFirst && routine_height <= 96) return 48 - routine_height / 2;
  return 0;
}

namespace {

uint32_t RotateRight(uint32_t value, int count) {
  return (value >> count) | (value << (32 - count));
}

bool BitOf(uint32_t value, int bit) { return ((value >> bit) & 1u) != 0; }

// The second stub moves the source bits down by the routine's clip shift, so the routine's first
// source row reads what the caller put in bit 31. Opaque: a logical shift for 1 to 8, a rotation
// from 9 (only the bits that come in at the top differ); transparent: a logical shift of both
// colour and mask.
void ApplySecondStub(ScalerKind kind, int clip_shift, ScalerInput* bits) {
  if (clip_shift == 0) return;
  if (kind == ScalerKind::kTransparent) {
    bits->d0 >>= clip_shift;
    bits->d3 >>= clip_shift;
  } else if (clip_shift <= 8) {
    bits->d0 >>= clip_shift;
  } else {
    bits->d0 = RotateRight(bits->d0, clip_shift);
  }
}

}  // namespace

ExpectedEffect ExpectEffect(ScalerKind kind, int entry_height, Stub stub, const ScalerInput& in) {
  ExpectedEffect effect{};
  const int routine = RoutineServingEntry(kind, entry_height);
  effect.routine_height = routine;
  ScalerInput bits = in;
  if (stub == Stub::kSecond) ApplySecondStub(kind, ClipShiftOfRoutine(routine), &bits);
  effect.d0 = bits.d0;
  effect.d3 = bits.d3;
  int word = FirstWordThroughStub(routine, stub);

  const SampledRoutine* sampled = SampledRoutineOf(routine);
  const int words = sampled == nullptr ? 0 : sampled->words;
  int row = 0;
  while (row < words) {
    // A run: the consecutive words that show one source row, tested once at bit 31 - row.
    const int source_row = sampled->source_rows[row];
    int run_end = row;
    while (run_end < words && sampled->source_rows[run_end] == source_row) ++run_end;
    const int length = run_end - row;
    const bool last = run_end == words;
    const int bit = 31 - source_row;
    row = run_end;
    if (kind == ScalerKind::kTransparent && !BitOf(bits.d3, bit)) {
      // Masked out: the run's rows are passed over, unless it is the last, which just returns.
      if (last) break;
      word += length;
      continue;
    }
    // Drawn: every row of the run gets the OR word when the colour (or source) bit is 1, the
    // AND word when it is 0.
    const WordOp op = BitOf(bits.d0, bit) ? WordOp::kOr : WordOp::kAnd;
    for (int i = 0; i < length; ++i) effect.writes.push_back({word++, op});
  }
  effect.end_word = word;
  return effect;
}
