#include "transparent_scalers_fast.h"

#include "fast_layout.h"
#include "fast_text.h"
#include "scaler_text.h"
#include "transparent_scalers.h"

namespace talvorn_fast {

void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height) {
  WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kTransparent, height));
}

void WriteTableEntry(TextOut& out, const TableEntry& entry) {
  WriteFastFirstStub(out, kTransparentFile, entry);
  if (FastStubsOf(entry).second_jumps_at_once) {
    WriteStubJump(out, kTransparentFile, entry.routine_height);
    talvorn::WriteSecondSetUp(out, entry.second);
    return;
  }
  talvorn::WriteSecondSetUp(out, entry.second);
  WriteStubJump(out, kTransparentFile, entry.routine_height);
}

void GenerateScalers(TextOut& out) {
  WriteScalerFileBody(out, kTransparentFile, ScalerWriters{GenerateSingleScaler, WriteTableEntry});
  talvorn::WriteSpriteDelta(out);
}

}  // namespace talvorn_fast
