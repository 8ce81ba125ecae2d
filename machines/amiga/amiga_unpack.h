// Unpackings on the emulated Amiga 500 (unpack_program.h): the program started from a ROM of our
// own as the Amiga checks' driver is, in chip memory with interrupts off; each call timed with
// CIA-A's timers (timer A counting the E clock, a tenth of the 68000's, timer B its underflows)
// from a line of the frame on, less an empty call's time, with the job's display on (its planes
// fetched from chip memory, which the CPU shares); the records and the memory the jobs wrote
// sent back over the serial port once the last has run.
#ifndef KORRIN_MACHINES_AMIGA_AMIGA_UNPACK_H
#define KORRIN_MACHINES_AMIGA_AMIGA_UNPACK_H

#include <string>
#include <vector>

#include "unpack_program.h"

// A job's display: an index into AmigaScreenModes() (amiga_bus.h), 0 the display off.
// One emulator run for all the jobs; false, with why, when it gives no results. A job's cycles
// are the E clock's ticks times 10. Bases lie between 0x10000 and 0x7c000.
bool UnpackOnAmiga(const std::vector<MachineUnpackJob>& jobs,
                   std::vector<MachineUnpackResult>* results, std::string* error);

#endif  // KORRIN_MACHINES_AMIGA_AMIGA_UNPACK_H
