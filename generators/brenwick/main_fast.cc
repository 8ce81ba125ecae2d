// brenwick-fast: writes the opaque scaler source file in the fast layout to standard output.
// Arguments are ignored.
#include "opaque_scalers_fast.h"
#include "program_entry.h"

int main() {
  const GeneratorProgram brenwick_fast{"Brenwick-fast", "brenwick-fast", "$Revision: 1.4 $",
                                       brenwick_fast::GenerateScalers};
  return GeneratorMain(brenwick_fast);
}
