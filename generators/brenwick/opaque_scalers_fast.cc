/*
 * Binds the shared fast-layout planner and text writers to the opaque scalers, passing its own
 * functions down as callbacks.
 */
#include "opaque_scalers_fast.h"

#include "fast_layout.h"
#include "fast_text.h"
#include "opaque_scalers.h"
#include "scaler_text.h"

namespace brenwick_fast {

void GenerateSingleScaler(TextOut& out, LabelCounter& labels, int height) {
  // The plan settles every branch's size before any text is written.
  WriteFastRoutine(out, labels, PlanFastRoutine(ScalerKind::kOpaque, height));
}

namespace {

// Unpacks the entry for the standard layout's writer, so both layouts print the same set-up line.
void WriteOpaqueSecondSetUp(TextOut& out, const TableEntry& entry) {
  brenwick::WriteSecondSetUp(out, entry.second, entry.clip_shift);
}

}  // namespace

void WriteTableEntry(TextOut& out, const TableEntry& entry) {
  WriteFastTableEntry(out, kOpaqueFile, entry, WriteOpaqueSecondSetUp);
}

void GenerateScalers(TextOut& out) {
  WriteScalerFileBody(out, kOpaqueFile, ScalerWriters{GenerateSingleScaler, WriteTableEntry});
}

}  // namespace brenwick_fast
