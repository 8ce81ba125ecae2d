// talvorn: writes the transparent scaler source file to standard output. Arguments are ignored.
#include "program_entry.h"
#include "transparent_scalers.h"

int main() {
  const GeneratorProgram talvorn{"Talvorn", "talvorn", "$Revision: 1.4 $",
                                 talvorn::GenerateScalers};
  return GeneratorMain(talvorn);
}
