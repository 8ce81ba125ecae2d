#include "emulator_settings.h"

#include <cstdio>

std::vector<std::string> HatariArguments(int frames, const std::string& start_script,
                                         const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {
      "--machine", "st", "--cpulevel", "0", "--cpuclock", "8", "--compatible", "yes",
      "--cpu-exact", "yes", "--memsize", "4", "--tos", "none", "--natfeats", "yes",
      "--sound", "off", "--fast-forward", "yes", "--trace", "cpu_exception",
      "--run-vbls", std::to_string(frames)};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("--parse");
  arguments.push_back(start_script);
  return arguments;
}

EnvironmentSettings HatariEnvironment(const std::string& folder) {
  return {{"HOME", folder},
          {"XDG_CONFIG_HOME", folder + "/.config"},
          {"SDL_VIDEODRIVER", "dummy"},
          {"SDL_AUDIODRIVER", "dummy"}};
}

std::string DebuggerHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%x", static_cast<unsigned>(value));
  return text;
}

// accuracy = 1 is what makes the CPU and the chip bus cycle-exact (with 0 no display DMA takes a
// slot from the CPU); warp mode runs it as fast as the host allows, with the same emulated
// timing. The headless emulator still draws every frame into a window of this size: a small one
// takes a quarter less processor time. Its frames go to OpenGL as textures; in the RGBA format
// the software renderer stores them as they come, where the default one had it reorder every
// pixel's bytes, a seventh of a run's processor time. Each frame is drawn in low resolution and
// without doubled lines, a quarter of the pixels to copy from the emulation to the window: what
// the emulated chips fetch and when is the same, and nothing reads the frames.
std::string FsUaeConfiguration(const std::string& rom, const std::string& serial) {
  return "[fs-uae]\n"
         "amiga_model = A500\n"
         "accuracy = 1\n"
         "kickstart_file = " + rom + "\n"
         "serial_port = " + serial + "\n"
         "warp_mode = 1\n"
         "headless = 1\n"
         "sound_output = none\n"
         "floppy_drive_count = 0\n"
         "window_width = 32\n"
         "window_height = 32\n"
         "texture_format = rgba\n"
         "low_resolution = 1\n"
         "line_doubling = 0\n";
}

// The headless emulator still makes an OpenGL context, through Mesa, whose software renderer is
// kept to one thread: with its default of one per core a run took twice the processor time.
EnvironmentSettings FsUaeEnvironment(const std::string& folder) {
  return {{"HOME", folder + "/home"},
          {"XDG_CONFIG_HOME", folder + "/home/.config"},
          {"XDG_DATA_HOME", folder + "/home/.local/share"},
          {"XDG_CACHE_HOME", folder + "/home/.cache"},
          {"XDG_RUNTIME_DIR", folder + "/home/run"},
          {"SDL_VIDEODRIVER", "offscreen"},
          {"LP_NUM_THREADS", "0"},
          {"SDL_AUDIODRIVER", "dummy"}};
}
