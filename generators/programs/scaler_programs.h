// What each generator program writes: for a kind of scaler file and a layout, the writer of the
// file after the banner. The programs themselves, each a name with its kind and layout, are the
// CMake package's table (cmake/package/KorrinScalersPrograms.cmake), from which main.cc is built
// once per program; the names the program gives itself, in its banner and its messages, are the
// core's (the file's program and banner names with the layout's suffix).
#ifndef KORRIN_GENERATORS_PROGRAMS_SCALER_PROGRAMS_H
#define KORRIN_GENERATORS_PROGRAMS_SCALER_PROGRAMS_H

#include "opaque_scalers.h"
#include "opaque_scalers_fast.h"
#include "scaler_kind.h"
#include "scaler_layout.h"
#include "text_out.h"
#include "transparent_scalers.h"
#include "transparent_scalers_fast.h"

struct ScalerProgramText {
  ScalerKind kind;
  ScalerLayout layout;
  void (*generate_scalers)(TextOut& out);
};

inline constexpr ScalerProgramText kScalerProgramTexts[] = {
    {ScalerKind::kOpaque, ScalerLayout::kStandard, brenwick::GenerateScalers},
    {ScalerKind::kTransparent, ScalerLayout::kStandard, talvorn::GenerateScalers},
    {ScalerKind::kOpaque, ScalerLayout::kFast, brenwick_fast::GenerateScalers},
    {ScalerKind::kTransparent, ScalerLayout::kFast, talvorn_fast::GenerateScalers},
};

// The text of a kind and layout. Evaluated where the program is compiled: a kind and layout
// without one stops that compile.
constexpr const ScalerProgramText& ProgramTextOf(ScalerKind kind, ScalerLayout layout) {
  for (const ScalerProgramText& text : kScalerProgramTexts) {
    if (text.kind == kind && text.layout == layout) return text;
  }
  throw "no generator program writes this kind of file in this layout";
}

#endif  // KORRIN_GENERATORS_PROGRAMS_SCALER_PROGRAMS_H
