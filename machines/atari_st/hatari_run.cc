#include "hatari_run.h"

#include <cstdio>

EmulatorProcess HatariProcess(const HatariSession& session) {
  EmulatorProcess process;
  process.command = {KORRIN_HATARI,
                     "--machine", "st", "--cpulevel", "0", "--cpuclock", "8",
                     "--compatible", "yes", "--cpu-exact", "yes", "--memsize", "4",
                     "--tos", "none", "--natfeats", "yes", "--sound", "off",
                     "--fast-forward", "yes",
                     // Every exception the program raises is listed with its vector and pc.
                     "--trace", "cpu_exception",
                     "--run-vbls", std::to_string(session.max_frames),
                     "--parse", session.start_script};
  process.command.insert(process.command.end(), session.options.begin(), session.options.end());
  process.command.push_back(session.program);
  // SDL's dummy video and audio drivers (there is no display) and the run's directory as home,
  // so that the emulator reads no user configuration and keeps its own files (it saves an
  // NVRAM file on exit) in the directory.
  const std::string& directory = session.directory;
  process.environment = EnvironmentWith({{"HOME", directory},
                                         {"XDG_CONFIG_HOME", directory + "/.config"},
                                         {"SDL_VIDEODRIVER", "dummy"},
                                         {"SDL_AUDIODRIVER", "dummy"}});
  process.directory = directory;
  process.output_path = directory + "/hatari.out";
  process.timeout_seconds = session.timeout_seconds;
  process.poll_milliseconds = 2;  // a run takes a few tenths of a second
  return process;
}

EmulatorOutcome RunHatari(const HatariSession& session) {
  return RunEmulator(HatariProcess(session));
}

std::string DescribeHatariOutcome(const HatariSession& session, const EmulatorOutcome& outcome) {
  return DescribeEmulatorOutcome(HatariProcess(session), outcome);
}

std::string DebuggerHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%x", static_cast<unsigned>(value));
  return text;
}
