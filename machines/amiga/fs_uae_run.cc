#include "fs_uae_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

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

EmulatorProcess FsUaeProcess(const FsUaeSession& session) {
  EmulatorProcess process;
  const std::string& directory = session.directory;
  process.command = {KORRIN_FS_UAE, directory + "/" + kConfigName};
  // Its home and configuration folders in the run's directory, SDL's offscreen video (the
  // headless emulator still makes an OpenGL context, through Mesa, whose software renderer is
  // kept to one thread: with its default of one per core a run took twice the processor time)
  // and no audio device.
  process.environment = EnvironmentWith({{"HOME", directory + "/home"},
                                         {"XDG_CONFIG_HOME", directory + "/home/.config"},
                                         {"XDG_DATA_HOME", directory + "/home/.local/share"},
                                         {"XDG_CACHE_HOME", directory + "/home/.cache"},
                                         {"XDG_RUNTIME_DIR", directory + "/home/run"},
                                         {"SDL_VIDEODRIVER", "offscreen"},
                                         {"LP_NUM_THREADS", "0"},
                                         {"SDL_AUDIODRIVER", "dummy"}});
  process.directory = directory;
  process.output_path = directory + "/fs-uae.out";
  process.timeout_seconds = session.timeout_seconds;
  process.poll_milliseconds = 5;  // each look reads the serial output's growth
  return process;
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
  std::string error;
  // The emulator opens the serial port's file for writing but does not create it.
  if (!WriteWholeFile(serial_path, "", &error) ||
      !WriteWholeFile(session.directory + "/" + kConfigName, Configuration(session), &error)) {
    outcome.emulator.failure = error;
    return outcome;
  }
  for (const char* folder : {"/home", "/home/run"}) {
    const std::string path = session.directory + folder;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      outcome.emulator.failure = "cannot make " + path + ": " + std::strerror(errno);
      return outcome;
    }
  }
  outcome.emulator = RunEmulator(FsUaeProcess(session), [&] {
    const std::size_t seen = outcome.serial.size();
    ReadGrowth(serial_path, &outcome.serial);
    return outcome.serial.size() != seen && complete(outcome.serial);
  });
  // What it wrote after the last look, if it ended by itself.
  ReadGrowth(serial_path, &outcome.serial);
  return outcome;
}

std::string DescribeFsUaeOutcome(const FsUaeSession& session, const FsUaeOutcome& outcome) {
  return DescribeEmulatorOutcome(FsUaeProcess(session), outcome.emulator) + " (" +
         std::to_string(outcome.serial.size()) + " bytes of serial output)";
}
