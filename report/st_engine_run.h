// The reference engine's Atari ST program (examples/reference-engine, platform atari_st) run on
// the emulated ST: a plain ST with a monochrome monitor and no TOS, the program entered in
// supervisor mode as a cartridge's would be, and its screen read back once it has drawn.
#ifndef KORRIN_REPORT_ST_ENGINE_RUN_H
#define KORRIN_REPORT_ST_ENGINE_RUN_H

#include <cstdint>
#include <string>
#include <vector>

// The screen as the engine left it, ST_SCREEN_WORDS words (st_frame.h), line after line.
struct StEngineScreen {
  std::vector<uint16_t> words;
  uint32_t address = 0;        // where it lay in the ST's memory
  uint32_t shown_address = 0;  // where the video shows the screen from, as the program left it
  int resolution = -1;         // the shifter's resolution: 2 for high
  // The ST's clock cycles from DrawTestScene's first instruction to the one it returns to: the
  // frame's drawing, every scaler call with the engine's work around it.
  long draw_cycles = -1;
};

// `build` is the engine's build folder, which holds reference_engine_st.elf (for its symbols)
// and REFENG.PRG (the program the emulator runs).
bool RunEngineOnSt(const std::string& build, StEngineScreen* screen, std::string* error);

#endif  // KORRIN_REPORT_ST_ENGINE_RUN_H
