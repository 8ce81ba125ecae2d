// A generator program: brenwick, talvorn, brenwick-fast or talvorn-fast, built for its kind of
// file and layout (KORRIN_PROGRAM_KIND and KORRIN_PROGRAM_LAYOUT, enumerators) and the package's
// version (KORRIN_VERSION), all from the CMake package's table of the programs. It writes its
// scaler file to standard output; arguments are ignored.
#include <cstdio>

#include "banner.h"
#include "program_entry.h"
#include "scaler_programs.h"
#include "scaler_tables.h"

int main() {
  static constexpr const ScalerProgramText& text =
      ProgramTextOf(ScalerKind::KORRIN_PROGRAM_KIND, ScalerLayout::KORRIN_PROGRAM_LAYOUT);
  const ScalerFileDescription& file = DescriptionOf(text.kind);
  char banner_name[32];
  FormatBannerName(banner_name, sizeof banner_name, file, text.layout);
  char command[32];
  std::snprintf(command, sizeof command, "%s%s", file.program,
                DescriptionOf(text.layout).program_suffix);
  const GeneratorProgram program{banner_name, command, "$Revision: " KORRIN_VERSION " $",
                                 text.generate_scalers};
  return GeneratorMain(program);
}
