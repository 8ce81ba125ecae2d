// An engine's image run on the emulated Amiga 500 (FS-UAE, headless) until it says its frame is
// done (korrin/frame_record.h): a raw image for chip memory at 0x1000, started from the run's own
// ROM (amiga_rom.h), which sends the frame over the serial port (a file of the run's) once the
// record is written; the emulator, which the guest cannot stop, is then killed. The run ends
// without a frame on an exception, after the allowance of emulated time, or after a wall-clock
// timeout.
#ifndef KORRIN_TOOLS_RUN_AMIGA_RUN_H
#define KORRIN_TOOLS_RUN_AMIGA_RUN_H

#include <string>

#include "frame_files.h"

struct AmigaRun {
  std::string image;              // the image file
  std::string fs_uae = "fs-uae";  // the emulator, a path or a name looked up in PATH
  int frames = 300;               // emulated time before it gives up, in 50ths of a second
  int timeout_seconds = 60;
};

struct AmigaRunResult {
  FrameRecord record;
  Frame frame;
};

// What the ROM sent, once it is all there. False while it is not; then `complete` says whether
// anything more can come.
struct AmigaMessage {
  bool complete = false;
  bool done = false;  // the record and the frame
  std::string text;   // why not, in words, once complete
  FrameRecord record;
  Frame frame;
};
AmigaMessage ReadAmigaMessage(const std::string& serial);

// False, saying why, when the run gives no frame.
bool RunOnAmiga(const AmigaRun& run, AmigaRunResult* result, std::string* error);

#endif  // KORRIN_TOOLS_RUN_AMIGA_RUN_H
