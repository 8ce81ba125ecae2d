/*
 * Writes the transparent scaler file in the fast layout: routines are planned first and then
 * printed, table entries go through the shared fast writer, and sprite_delta comes from talvorn's
 * own function.
 */
#include "transparent_scalers_fast.h"

#include "fast_layout.h"
#include "fast_text.h"
#include "scaler_text.h"
#include "transparent_scalers.h"

namespace talvorn_fast {

void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height) {
  WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kTransparent, height));
}

namespace {

// Adapts talvorn's function, which takes just the second stub, to the callback that receives the
// whole entry.
void WriteTransparentSecondSetUp(TextOut& out, const TableEntry& entry) {
  talvorn::WriteSecondSetUp(out, entry.second);
}

}  // namespace

void WriteTableEntry(TextOut& out, const TableEntry& entry) {
  WriteFastTableEntry(out, kTransparentFile, entry, WriteTransparentSecondSetUp);
}

void GenerateScalers(TextOut& out) {
  WriteScalerFileBody(out, kTransparentFile, ScalerWriters{GenerateSingleScaler, WriteTableEntry});
  talvorn::WriteSpriteDelta(out);
}

}  // namespace talvorn_fast
