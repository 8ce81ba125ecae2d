#include "fs_uae_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "emulator_settings.h"
#include "run_tool.h"

namespace {

constexpr const char* kConfigName = "amiga.fs-uae";
constexpr const char* kSerialName = "serial.out";

EmulatorChild FsUaeProcess(const FsUaeSession& session) {
  EmulatorChild process;
  const std::string& directory = session.directory;
  process.command = {KORRIN_FS_UAE, directory + "/" + kConfigName};
  process.environment = FsUaeEnvironment(directory);
  // The OpenGL context the emulator draws its frames into (which nothing reads) compiles its
  // shaders with LLVM, a sixth of a call run's processor time when done afresh in the run's own
  // cache. One cache of the build's serves every run from the second on; what it holds decides
  // nothing of what the machine does.
  process.environment.emplace_back("MESA_SHADER_CACHE_DIR", KORRIN_FS_UAE_SHADER_CACHE);
  process.folder = directory;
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
      !WriteWholeFile(session.directory + "/" + kConfigName,
                      FsUaeConfiguration(session.directory + "/" + session.rom, serial_path),
                      &error)) {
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
  outcome.emulator = RunEmulatorChild(FsUaeProcess(session), [&] {
    const std::size_t seen = outcome.serial.size();
    ReadGrowth(serial_path, &outcome.serial);
    return outcome.serial.size() != seen && complete(outcome.serial);
  });
  // What it wrote after the last look, if it ended by itself.
  ReadGrowth(serial_path, &outcome.serial);
  return outcome;
}

std::string DescribeFsUaeOutcome(const FsUaeSession& session, const FsUaeOutcome& outcome) {
  return DescribeChildOutcome(FsUaeProcess(session), outcome.emulator) + " (" +
         std::to_string(outcome.serial.size()) + " bytes of serial output)";
}
