// A generator program: brenwick, talvorn, brenwick-fast or talvorn-fast, as its build names it
// (KORRIN_PROGRAM_NAME), with its kind of file and layout (KORRIN_PROGRAM_KIND and
// KORRIN_PROGRAM_LAYOUT, enumerators) and the package's version (KORRIN_VERSION), all from the
// CMake package's table of the programs. It writes its scaler file to standard output;
// arguments are ignored.
#include "program_entry.h"
#include "scaler_programs.h"

int main() {
  static constexpr const ScalerProgramText& text =
      ProgramTextOf(ScalerKind::KORRIN_PROGRAM_KIND, ScalerLayout::KORRIN_PROGRAM_LAYOUT);
  const GeneratorProgram program{text.banner_name, KORRIN_PROGRAM_NAME, "$Revision: " KORRIN_VERSION " $",
                                 text.generate_scalers};
  return GeneratorMain(program);
}
