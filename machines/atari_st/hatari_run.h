// Running Hatari, the Atari ST emulator, headless on one program: a plain ST with a 68000 at
// 8 MHz, cycle-exact, 4 MB of memory and no TOS ROM, with a debugger script parsed at the
// start. The run is bounded twice: in emulated time (frames) and by a hard wall-clock timeout
// after which the emulator is killed.
#ifndef KORRIN_ATARI_ST_HATARI_RUN_H
#define KORRIN_ATARI_ST_HATARI_RUN_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

struct HatariOutcome {
  bool started = false;
  bool timed_out = false;  // killed after the timeout
  int exit_status = -1;    // -1 when it did not exit by itself
  int signal = 0;          // the signal that ended it, if one did
  std::string output;      // everything it wrote, stdout and stderr in order
  std::string failure;     // why it could not be started
};

// The emulator's command line, for running and for messages.
std::vector<std::string> HatariCommand(const HatariSession& session);

HatariOutcome RunHatari(const HatariSession& session);

// A number for the debugger's scripts: hexadecimal with its "$" prefix, whatever the debugger's
// number base.
std::string DebuggerHex(uint32_t value);

// The process's environment with these variables set to these values, for an emulator's
// execve.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& replaced);

// Starts an emulator: command[0] (a full path) with `environment`, in `directory`, its stdin
// from /dev/null and its stdout and stderr into `output_path`. The child's id, or -1 with
// `failure` set. A child that cannot set itself up exits with 126, one that cannot run the
// program with 127.
pid_t StartEmulator(const std::vector<std::string>& command,
                    const std::vector<std::string>& environment, const std::string& directory,
                    const std::string& output_path, std::string* failure);

// What an emulator's wait status says: its exit status (126 and 127 from StartEmulator's child
// also as a failure to run command[0] in `directory`) or the signal that ended it.
void ReadEmulatorStatus(int status, const std::vector<std::string>& command,
                        const std::string& directory, int* exit_status, int* signal,
                        std::string* failure);

// How the run ended, in words: "exit status 3", "killed after 60 s", ...
std::string DescribeOutcome(const HatariSession& session, const HatariOutcome& outcome);

#endif  // KORRIN_ATARI_ST_HATARI_RUN_H
