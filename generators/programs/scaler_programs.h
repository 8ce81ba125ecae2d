// What each generator program writes: for a kind of scaler file and a layout, the name its
// banner gives the program and the writer of the file after the banner. The programs themselves,
// each a name with its kind and layout, are the CMake package's table
// (cmake/package/KorrinScalersPrograms.cmake), from which main.cc is built once per program.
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
  const char* banner_name;  // "Brenwick-fast"
  void (*generate_scalers)(TextOut& out);
};

inline constexpr ScalerProgramText kScalerProgramTexts[] = {
    {ScalerKind::kOpaque, ScalerLayout::kStandard, "Brenwick", brenwick::GenerateScalers},
    {ScalerKind::kTransparent, ScalerLayout::kStandard, "Talvorn", talvorn::GenerateScalers},
    {ScalerKind::kOpaque, ScalerLayout::kFast, "Brenwick-fast", brenwick_fast::GenerateScalers},
    {ScalerKind::kTransparent, ScalerLayout::kFast, "Talvorn-fast", talvorn_fast::GenerateScalers},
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
