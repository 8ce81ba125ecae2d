// Unpackings on the emulated Atari ST (unpack_program.h): the program loaded as the ST loads a
// program file, the machine's debugger counting the clock cycles of every call of an unpacker,
// from its first instruction to the one after its rts, and saving the job records and the memory
// the jobs wrote once the last has run.
#ifndef KORRIN_MACHINES_ATARI_ST_ST_UNPACK_H
#define KORRIN_MACHINES_ATARI_ST_ST_UNPACK_H

#include <string>
#include <vector>

#include "unpack_program.h"

// One emulator run for all the jobs; false, with why, when it gives no results. Bases lie
// between 0x20000 and the top 64 KB of the ST's 4 MB.
bool UnpackOnSt(const std::vector<MachineUnpackJob>& jobs,
                std::vector<MachineUnpackResult>* results, std::string* error);

#endif  // KORRIN_MACHINES_ATARI_ST_ST_UNPACK_H
