// brenwick: writes the opaque scaler source file to standard output. Arguments are ignored.
#include "opaque_scalers.h"
#include "program_entry.h"

int main() {
  const GeneratorProgram brenwick{"Brenwick", "brenwick", "$Revision: 1.4 $",
                                  brenwick::GenerateScalers};
  return GeneratorMain(brenwick);
}
