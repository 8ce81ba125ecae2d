#include "opaque_scalers_fast.h"

#include "fast_layout.h"
#include "fast_text.h"
#include "opaque_scalers.h"
#include "scaler_text.h"

namespace brenwick_fast {

void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height) {
  WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kOpaque, height));
}

void WriteTableEntry(TextOut& out, const TableEntry& entry) {
  WriteFastFirstStub(out, kOpaqueFile, entry);
  // Two nops that would do nothing follow the jmp instead, their comment still stating the clip
  // shift.
  if (FastStubsOf(entry).second_jumps_at_once) {
    WriteStubJump(out, kOpaqueFile, entry.routine_height);
    brenwick::WriteSecondSetUp(out, entry.second, entry.clip_shift);
    return;
  }
  brenwick::WriteSecondSetUp(out, entry.second, entry.clip_shift);
  WriteStubJump(out, kOpaqueFile, entry.routine_height);
}

void GenerateScalers(TextOut& out) {
  WriteScalerFileBody(out, kOpaqueFile, ScalerWriters{GenerateSingleScaler, WriteTableEntry});
}

}  // namespace brenwick_fast
