// A program file for the emulated Atari ST: a GEMDOS executable whose text is one image of
// position-independent code and data, with no relocations. Hatari started without a TOS ROM
// loads such a file at kStLoadAddress and runs its first instruction in user mode, with
// interrupts masked.
#ifndef KORRIN_MACHINES_ATARI_ST_ST_PROGRAM_H
#define KORRIN_MACHINES_ATARI_ST_ST_PROGRAM_H

#include <cstdint>
#include <vector>

#include "emulator_settings.h"  // kStLoadAddress
// The start-up leaves its user stack's top in memory after loading the program: the 8 bytes
// below this address (a return address into the emulator's start-up code and the basepage's
// address) change under the image, so the image keeps nothing it relies on there.
constexpr uint32_t kStStartupStackTop = 0x18000;
constexpr uint32_t kStStartupStackBytes = 8;
// The image ends below this address: the machine has 4 MB, of which the top 64 KB stay free.
constexpr uint32_t kStImageLimit = 0x3f0000;

// The file's bytes: the 28-byte header (text size, no data, bss or symbols), the image, and an
// empty relocation list.
std::vector<uint8_t> GemdosProgram(const std::vector<uint8_t>& image);

#endif  // KORRIN_MACHINES_ATARI_ST_ST_PROGRAM_H
