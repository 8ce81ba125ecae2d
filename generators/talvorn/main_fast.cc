// talvorn-fast: writes the transparent scaler source file in the fast layout to standard
// output. Arguments are ignored.
#include "program_entry.h"
#include "transparent_scalers_fast.h"

int main() {
  const GeneratorProgram talvorn_fast{"Talvorn-fast", "talvorn-fast", "$Revision: 1.4 $",
                                      talvorn_fast::GenerateScalers};
  return GeneratorMain(talvorn_fast);
}
