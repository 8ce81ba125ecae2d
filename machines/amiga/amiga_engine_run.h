// The reference engine's Amiga program (examples/reference-engine, platform amiga) run on the
// emulated Amiga 500: a PAL A500 without Kickstart, the program started from a ROM of our own as
// the Amiga checks' driver is, and its screen read back from what it sends over the serial port
// once it has drawn and shown it.
#ifndef KORRIN_MACHINES_AMIGA_AMIGA_ENGINE_RUN_H
#define KORRIN_MACHINES_AMIGA_AMIGA_ENGINE_RUN_H

#include <cstdint>
#include <string>
#include <vector>

// The screen as the engine left it, AMIGA_SCREEN_WORDS words (amiga_frame.h), line after line.
struct AmigaEngineScreen {
  std::vector<uint16_t> words;
  uint32_t address = 0;        // where it lies in chip memory, as the program says
  uint32_t shown_address = 0;  // where its copper list points the bitplane
  uint32_t linked_address = 0; // where the program's symbol amiga_screen is
};

// `build` is the engine's build folder, which holds reference_engine_amiga.elf (for its
// symbols) and REFENG.BIN (the image the ROM starts).
bool RunEngineOnAmiga(const std::string& build, AmigaEngineScreen* screen, std::string* error);

#endif  // KORRIN_MACHINES_AMIGA_AMIGA_ENGINE_RUN_H
