// An engine's Atari ST program (the reference engine's, examples/reference-engine with the platform
// atari_st, or the first engine's) run on the emulated ST: a plain ST with a monochrome monitor
// and no TOS, the program entered in supervisor mode as a cartridge's would be, and its screen
// read back once it has drawn.
#ifndef KORRIN_MACHINES_ATARI_ST_ST_ENGINE_RUN_H
#define KORRIN_MACHINES_ATARI_ST_ST_ENGINE_RUN_H

#include <cstdint>
#include <string>
#include <vector>

// The screen as the engine left it, ST_SCREEN_WORDS words (st_frame.h), line after line.
struct StEngineScreen {
  std::vector<uint16_t> words;
  uint32_t address = 0;        // where it lay in the ST's memory
  uint32_t shown_address = 0;  // where the video shows the screen from, as the program left it
  int resolution = -1;         // the shifter's resolution: 2 for high
  // The ST's clock cycles from the timed function's first instruction to the one it returns to
  // (for the reference engine DrawTestScene: the frame's drawing, every scaler call with the
  // engine's work around it); -1 when none is timed.
  long draw_cycles = -1;
};

// An ST program linked for the ST's load address that ends on `engine_done`: its ELF file (for
// its symbols, `__text_end` and `__bss_end` among them), its program file, the symbol of its
// screen and, if not empty, the function whose run is timed (StEngineScreen::draw_cycles).
struct StProgramFiles {
  std::string elf;
  std::string program;
  std::string screen_symbol;
  std::string timed_symbol;
};

// `build` is the reference engine's build folder, which holds reference_engine_st.elf and
// REFENG.PRG, whose screen is st_screen.
bool RunEngineOnSt(const std::string& build, StEngineScreen* screen, std::string* error);

bool RunProgramOnSt(const StProgramFiles& st_program, StEngineScreen* screen, std::string* error);

#endif  // KORRIN_MACHINES_ATARI_ST_ST_ENGINE_RUN_H
