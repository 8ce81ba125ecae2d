// Running Hatari, the Atari ST emulator, headless on one program as korrin-run runs it
// (emulator_settings.h): a plain ST with a 68000 at 8 MHz, cycle-exact, 4 MB of memory and no TOS
// ROM, with a debugger script parsed at the start. The run is bounded twice: in emulated time (frames) and by a hard wall-clock timeout
// after which the emulator is killed.
#ifndef KORRIN_MACHINES_ATARI_ST_HATARI_RUN_H
#define KORRIN_MACHINES_ATARI_ST_HATARI_RUN_H

#include <cstdint>
#include <string>
#include <vector>

#include "emulator_child.h"
#include "run_files.h"
#include "emulator_settings.h"  // HatariArguments, DebuggerHex

struct HatariSession {
  std::string directory;     // holds the program and the scripts; the emulator runs in it,
                             // with it as its home, so that no setting of the user's applies
                             // and nothing is written elsewhere
  std::string program;       // file names inside `directory`
  std::string start_script;
  std::vector<std::string> options;  // more of the emulator's options ("--monitor", "mono")
  int max_frames = 1000;     // the emulator quits (with status 0) after this many frames
  int timeout_seconds = 60;
};

// Exit statuses of the debugger scripts' own endings ("q <status>"), apart from a run's 0.
constexpr int kHatariExitLeftCode = 86;   // the pc left the program's code: an exception, say
constexpr int kHatariExitOutOfTime = 87;  // not done within the emulated-time allowance

// The emulator's process: its command line, environment and output file.
EmulatorChild HatariProcess(const HatariSession& session);

ChildOutcome RunHatari(const HatariSession& session);

// How the run ended, in words, with the emulator's command line.
std::string DescribeHatariOutcome(const HatariSession& session, const ChildOutcome& outcome);

#endif  // KORRIN_MACHINES_ATARI_ST_HATARI_RUN_H
