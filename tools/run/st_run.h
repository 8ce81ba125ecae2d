// An engine's program file run on the emulated Atari ST (Hatari, headless) until it says its
// frame is done (korrin/frame_record.h): the program is loaded at 0x1100 as a TOS-less start
// loads it and entered there in supervisor mode, interrupts masked, as a cartridge's program is;
// the debugger stops the emulator the moment the record's tag is written and saves the machine's
// memory, from which the frame is read. The run ends without a frame when the program's pc goes
// below the record (an exception's vector on a machine without TOS points to 0), after the
// allowance of emulated frames, or after a wall-clock timeout.
#ifndef KORRIN_TOOLS_RUN_ST_RUN_H
#define KORRIN_TOOLS_RUN_ST_RUN_H

#include <cstdint>
#include <string>

#include "frame_files.h"

struct StRun {
  std::string program;            // the program file: a GEMDOS header and the text
  std::string hatari = "hatari";  // the emulator, a path or a name looked up in PATH
  bool colour_monitor = false;    // the monochrome monitor otherwise (high resolution)
  int frames = 300;               // emulated frames (50 a second) before it gives up
  int timeout_seconds = 60;
  // When not 0: the ST's cycles of the first call of the function at this address, from its
  // first instruction to the one it returns to, are counted (StRunResult::cycles). The counts
  // are kept in the top 4 KB of the 4 MB, which the program must leave alone.
  uint32_t timed_address = 0;
};

struct StRunResult {
  FrameRecord record;
  Frame frame;
  uint32_t video_base = 0;  // where the ST's video shows the screen from when it was done
  int resolution = -1;      // the shifter's: 0 low, 1 medium, 2 high
  long cycles = -1;         // StRun::timed_address's call; -1 when not timed
};

// False, saying why, when the run gives no frame.
bool RunOnSt(const StRun& run, StRunResult* result, std::string* error);

#endif  // KORRIN_TOOLS_RUN_ST_RUN_H
