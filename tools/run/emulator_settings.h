// How the emulators run headless, one home for the engine runs of korrin-run and for the
// machine checks' runs (machines/), which start the same emulators the same way.
//
// Hatari: a plain ST with a 68000 at 8 MHz, cycle-exact, 4 MB of memory and no TOS ROM, run as
// fast as the host allows with the same emulated timing. FS-UAE: a PAL Amiga 500 (68000 at
// 7.09 MHz, OCS, 512 KB of chip memory), cycle-exact, in warp mode, with a ROM image of our own
// in place of the Kickstart and the serial port written to a file.
#ifndef KORRIN_TOOLS_RUN_EMULATOR_SETTINGS_H
#define KORRIN_TOOLS_RUN_EMULATOR_SETTINGS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using EnvironmentSettings = std::vector<std::pair<std::string, std::string>>;

// Where a TOS-less Hatari loads a program file's text and starts it (in user mode).
constexpr uint32_t kStLoadAddress = 0x1100;
constexpr uint32_t kStMemoryBytes = 4 * 1024 * 1024;

// Hatari's options after its program name, up to the program file: the machine, every exception
// the program raises listed with its vector and pc ("cpu exception" lines), at most `frames`
// frames of emulated time, then `options`, the debugger script `start_script` parsed at the
// start.
std::vector<std::string> HatariArguments(int frames, const std::string& start_script,
                                         const std::vector<std::string>& options);

// SDL's dummy video and audio drivers (there is no display) and `folder` as its home, so that
// it reads no user configuration and keeps its own files (it saves an NVRAM file on exit) there.
EnvironmentSettings HatariEnvironment(const std::string& folder);

// A number for Hatari's debugger scripts: hexadecimal with its "$" prefix, whatever the
// debugger's number base.
std::string DebuggerHex(uint32_t value);

constexpr uint32_t kAmigaRomBytes = 0x80000;
constexpr uint32_t kAmigaChipBytes = 0x80000;

// FS-UAE's configuration file for a run of `rom` with the serial port written to `serial` (which
// must exist: the emulator does not create it). A 512 KB image is the ROM at 0xf80000; of a 1 MB
// one, the first half is an extended ROM at 0xe00000 and the second the ROM.
std::string FsUaeConfiguration(const std::string& rom, const std::string& serial);

// Its home and configuration folders in `folder` (home/, home/run/ must exist), SDL's offscreen
// video and no audio device.
EnvironmentSettings FsUaeEnvironment(const std::string& folder);

#endif  // KORRIN_TOOLS_RUN_EMULATOR_SETTINGS_H
