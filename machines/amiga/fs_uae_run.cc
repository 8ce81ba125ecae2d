#include "fs_uae_run.h"

#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "hatari_run.h"  // EnvironmentWith, StartEmulator, ReadEmulatorStatus
#include "run_tool.h"

namespace {

constexpr const char* kConfigName = "amiga.fs-uae";
constexpr const char* kSerialName = "serial.out";

// A plain PAL A500 with our ROM image in place of the Kickstart. accuracy = 1 is what makes
// the CPU and the chip bus cycle-exact (with 0 no display DMA takes a slot from the CPU);
// warp mode runs it as fast as the host allows, with the same emulated timing. The headless
// emulator still draws every frame into a window of this size: a small one takes a quarter
// less processor time. Its frames go to OpenGL as textures; in the RGBA format the software
// renderer stores them as they come, where the default one had it reorder every pixel's bytes,
// a seventh of a run's processor time.
std::string Configuration(const FsUaeSession& session) {
  const std::string dir = session.directory;
  return "[fs-uae]\n"
         "amiga_model = A500\n"
         "accuracy = 1\n"
         "kickstart_file = " + dir + "/" + session.rom + "\n"
         "serial_port = " + dir + "/" + kSerialName + "\n"
         "warp_mode = 1\n"
         "headless = 1\n"
         "sound_output = none\n"
         "floppy_drive_count = 0\n"
         "window_width = 32\n"
         "window_height = 32\n"
         "texture_format = rgba\n";
}

// The emulator's environment: its home and configuration folders in the run's directory, SDL's
// offscreen video (the headless emulator still makes an OpenGL context, through Mesa, whose
// software renderer is kept to one thread: with its default of one per core a run took twice
// the processor time) and no audio device.
std::vector<std::string> EmulatorEnvironment(const std::string& directory) {
  return EnvironmentWith({{"HOME", directory + "/home"},
                          {"XDG_CONFIG_HOME", directory + "/home/.config"},
                          {"XDG_DATA_HOME", directory + "/home/.local/share"},
                          {"XDG_CACHE_HOME", directory + "/home/.cache"},
                          {"XDG_RUNTIME_DIR", directory + "/home/run"},
                          {"SDL_VIDEODRIVER", "offscreen"},
                          {"LP_NUM_THREADS", "0"},
                          {"SDL_AUDIODRIVER", "dummy"}});
}

std::vector<std::string> Command(const FsUaeSession& session) {
  return {KORRIN_FS_UAE, session.directory + "/" + kConfigName};
}

void ReadGrowth(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(text->size()));
  std::ostringstream more;
  more << in.rdbuf();
  *text += more.str();
}

}  // namespace

FsUaeOutcome RunFsUae(const FsUaeSession& session, const SerialComplete& complete) {
  FsUaeOutcome outcome;
  const std::string serial_path = session.directory + "/" + kSerialName;
  const std::string output_path = session.directory + "/fs-uae.out";
  std::string error;
  // The emulator opens the serial port's file for writing but does not create it.
  if (!WriteWholeFile(serial_path, "", &error) ||
      !WriteWholeFile(session.directory + "/" + kConfigName, Configuration(session), &error)) {
    outcome.failure = error;
    return outcome;
  }
  for (const char* folder : {"/home", "/home/run"}) {
    const std::string path = session.directory + folder;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      outcome.failure = "cannot make " + path + ": " + std::strerror(errno);
      return outcome;
    }
  }
  const std::vector<std::string> command = Command(session);
  const pid_t pid = StartEmulator(command, EmulatorEnvironment(session.directory),
                                  session.directory, output_path, &outcome.failure);
  if (pid < 0) return outcome;
  outcome.started = true;

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(session.timeout_seconds);
  int status = 0;
  bool ended = false;
  for (;;) {
    const std::size_t seen = outcome.serial.size();
    ReadGrowth(serial_path, &outcome.serial);
    if (outcome.serial.size() != seen && complete(outcome.serial)) {
      outcome.complete = true;
      break;
    }
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended = true;
      ReadGrowth(serial_path, &outcome.serial);
      break;
    }
    if (done < 0 && errno != EINTR) {
      outcome.failure = std::string("waitpid failed: ") + std::strerror(errno);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!ended) {
    // Only our own child, by its id; the emulator has nothing to save.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    ReadEmulatorStatus(status, command, session.directory, &outcome.exit_status,
                       &outcome.signal, &outcome.failure);
  }
  std::ifstream in(output_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.output = text.str();
  return outcome;
}

std::string DescribeFsUaeOutcome(const FsUaeSession& session, const FsUaeOutcome& outcome) {
  std::ostringstream text;
  for (const std::string& arg : Command(session)) text << arg << ' ';
  if (!outcome.failure.empty()) {
    text << "-> " << outcome.failure;
  } else if (outcome.timed_out) {
    text << "-> killed after " << session.timeout_seconds << " s";
  } else if (outcome.complete) {
    text << "-> stopped after the end of its output";
  } else if (outcome.signal != 0) {
    text << "-> ended by signal " << outcome.signal;
  } else {
    text << "-> exit status " << outcome.exit_status;
  }
  text << " (" << outcome.serial.size() << " bytes of serial output)";
  return text.str();
}
