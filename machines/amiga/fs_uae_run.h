// Running FS-UAE, the Amiga emulator, headless on a ROM image of our own: a PAL Amiga 500
// (68000 at 7.09 MHz, OCS, 512 KB of chip memory), cycle-exact, in warp mode, with the serial
// port written to a file. The guest cannot stop the emulator, so the run watches that file and
// kills the emulator by its process id once the output is complete, or after a hard wall-clock
// timeout.
#ifndef KORRIN_MACHINES_AMIGA_FS_UAE_RUN_H
#define KORRIN_MACHINES_AMIGA_FS_UAE_RUN_H

#include <functional>
#include <string>

#include "emulator_child.h"
#include "run_files.h"

struct FsUaeSession {
  std::string directory;  // holds the ROM image, the configuration, the serial output and the
                          // emulator's home, so that no setting of the user's applies and
                          // nothing is written elsewhere
  std::string rom;        // file name inside `directory`: a 512 KB image, or 1 MB (the
                          // extended ROM's half first)
  int timeout_seconds = 60;
};

struct FsUaeOutcome {
  ChildOutcome emulator;  // stopped: the serial output was complete
  std::string serial;        // everything the guest wrote to its serial port
};

// Whether the serial output so far is a finished run's output; asked whenever it grew.
using SerialComplete = std::function<bool(const std::string& serial)>;

FsUaeOutcome RunFsUae(const FsUaeSession& session, const SerialComplete& complete);

// How the run ended, in words, with the emulator's command line.
std::string DescribeFsUaeOutcome(const FsUaeSession& session, const FsUaeOutcome& outcome);

#endif  // KORRIN_MACHINES_AMIGA_FS_UAE_RUN_H
