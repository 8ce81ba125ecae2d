/*
 * Runs a linked program on an ST emulated by Hatari and brings back its screen memory, the address
 * the shifter shows and the resolution. The ELF file gives the symbol addresses and the PRG file
 * is what runs, so both must come from the same build. Debugger scripts in a scratch directory
 * control the run: a breakpoint at the first instruction arms the others, and whichever fires next
 * ends the emulator with its own exit status. That status and the saved memory files decide
 * between a filled screen and an error text.
 */
#include "st_engine_run.h"

#include <map>

#include "hatari_run.h"
#include "hex.h"
#include "m68k_assembler.h"
#include "run_program.h"
#include "st_failures.h"
#include "st_frame.h"
#include "st_program.h"

namespace {

// Passed to the debugger's q command, these come back as the emulator's exit status; 0 is kept for
// a run that reached engine_done.
constexpr int kExitLeftCode = 86;   // the pc left the program's code: an exception, say
constexpr int kExitOutOfTime = 87;  // not done within its emulated time
// The scene takes a few frames of calls; the start a few more.
constexpr int kMaxFrames = 200;
// The shifter's registers from the video base's high byte (0xff8201) to the resolution
// (0xff8260): the base's middle byte is at +2, the resolution at +0x5f.
constexpr uint32_t kVideoRegisters = 0xff8201;
// Just enough to include the resolution: 0xff8201 + 0x5f is 0xff8260, the last byte saved.
constexpr uint32_t kVideoRegisterBytes = 0x60;

}  // namespace

bool RunEngineOnSt(const std::string& build, StEngineScreen* screen, std::string* error) {
  return RunProgramOnSt({build + "/reference_engine_st.elf", build + "/REFENG.PRG", "st_screen"},
                        screen, error);
}

bool RunProgramOnSt(const StProgramFiles& st_program, StEngineScreen* screen, std::string* error) {
  const std::string& elf = st_program.elf;
  std::map<std::string, uint32_t> symbols;
  if (!ReadLinkedSymbols(elf, &symbols, error)) return false;
  // Checked before any lookup below, because operator[] on the map would quietly add a missing
  // symbol with address 0 and a breakpoint would be set there.
  for (const std::string& name : {std::string("_start"), std::string("engine_done"),
                                  st_program.screen_symbol, std::string("__text_end")}) {
    if (symbols.count(name) == 0) {
      *error = elf + " has no symbol " + name;
      return false;
    }
  }
  // The symbol addresses go into the breakpoints and savebin unrelocated, so they hold only if the
  // program is linked for the address it is loaded at.
  if (symbols["_start"] != kStLoadAddress) {
    *error = elf + " starts at " + Hex(symbols["_start"], 6) + ", not at " +
             Hex(kStLoadAddress, 6) + " where the ST loads it";
    return false;
  }
  std::string program;
  if (!ReadWholeFile(st_program.program, &program, error)) return false;

  const std::string dir = MakeScratchDirectory(error);
  if (dir.empty()) return false;
  const uint32_t screen_bytes = 2 * ST_SCREEN_WORDS;
  // Set before the run, so it is filled in even when the run then fails.
  screen->address = symbols[st_program.screen_symbol];
  // At the program's first instruction the 68000 goes to supervisor mode, interrupts masked;
  // a pc outside the code (an exception's handler) or the end of the time allowance ends the
  // run, the program's own end saves the screen.
  const std::string arm =
      "r sr=$2700\n"
      "b pc < " + DebuggerHex(kStLoadAddress) + " :trace :quiet :once :file left.ini\n" +
      "b pc > " + DebuggerHex(symbols["__text_end"]) + " :trace :quiet :once :file left.ini\n" +
      "b VBL > " + DebuggerHex(kMaxFrames) + " :trace :quiet :once :file out_of_time.ini\n" +
      "b pc = " + DebuggerHex(symbols["engine_done"]) + " :trace :quiet :once :file done.ini\n";
  // The pc limits cannot be armed from the start: until the program is entered the pc is outside
  // its code, and left.ini would end the run at once. So start.ini waits for the load address and
  // only then runs arm.ini.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"PROGRAM.PRG", program},
      {"start.ini",
       "b pc = " + DebuggerHex(kStLoadAddress) + " :trace :quiet :once :file arm.ini\n"},
      {"arm.ini", arm},
      {"left.ini", "q " + std::to_string(kExitLeftCode) + "\n"},
      {"out_of_time.ini", "q " + std::to_string(kExitOutOfTime) + "\n"},
      {"done.ini", "savebin screen.bin " + DebuggerHex(screen->address) + " " +
                       DebuggerHex(screen_bytes) + "\n" + "savebin video.bin " +
                       DebuggerHex(kVideoRegisters) + " " + DebuggerHex(kVideoRegisterBytes) +
                       "\nq 0\n"}};
  for (const auto& [name, text] : files) {
    if (!WriteWholeFile(dir + "/" + name, text, error)) {
      RemoveScratchDirectory(dir);
      return false;
    }
  }
  HatariSession session;
  session.directory = dir;
  session.program = "PROGRAM.PRG";
  session.start_script = "start.ini";
  session.options = {"--monitor", "mono"};
  // Ten frames beyond the breakpoint's limit, so that the VBL breakpoint fires first and the run
  // ends with kExitOutOfTime.
  session.max_frames = kMaxFrames + 10;
  session.timeout_seconds = 30;
  const HatariOutcome outcome = RunHatari(session);
  std::string bytes;
  std::string video;
  std::string ignored;
  // Both files must have their exact size, so a partly written one counts as not saved. The read
  // errors are dropped because the failure is described from the outcome below.
  const bool saved = ReadWholeFile(dir + "/screen.bin", &bytes, &ignored) &&
                     bytes.size() == screen_bytes &&
                     ReadWholeFile(dir + "/video.bin", &video, &ignored) &&
                     video.size() == kVideoRegisterBytes;
  // Only after both files have been read, since they are deleted with the directory.
  RemoveScratchDirectory(dir);
  if (outcome.exit_status == 0 && !outcome.timed_out && saved) {
    // Bytes 0 and 2 are the high and middle bytes of the base: 0x07 and 0x80 give 0x078000. The
    // casts to uint8_t keep a byte of 0x80 or more from being sign-extended.
    screen->shown_address = static_cast<uint32_t>(static_cast<uint8_t>(video[0])) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(video[2])) << 8;
    // The resolution is in the low two bits; the others are masked off.
    screen->resolution = static_cast<uint8_t>(video[0x5f]) & 3;
    screen->words.resize(ST_SCREEN_WORDS);
    for (uint32_t i = 0; i < ST_SCREEN_WORDS; ++i) {
      // The 68000 stores the high byte first, so bytes 0x12 and 0x34 make the word 0x1234 whatever
      // the host's byte order.
      screen->words[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) << 8 |
                                                static_cast<uint8_t>(bytes[2 * i + 1]));
    }
    return true;
  }
  std::string why;
  TracedException exception;
  // An exception is looked for only when the pc left the code; if the output shows none, the next
  // branch reports just that.
  if (outcome.exit_status == kExitLeftCode && FirstTracedException(outcome.output, &exception)) {
    why = DescribeException(exception.vector) + " at pc " + Hex(exception.pc, 6) + " (" +
          NearestLabel(symbols, exception.pc) + ")";
  } else if (outcome.exit_status == kExitLeftCode) {
    why = "the pc left the program's code";
  } else if (outcome.exit_status == kExitOutOfTime) {
    why = "not done after " + std::to_string(kMaxFrames) + " frames of emulated time";
  } else {
    // Covers a timeout, an unexpected exit status, and a status of 0 with a saved file absent or
    // of the wrong size.
    why = "the screen was not saved: " + DescribeOutcome(session, outcome);
  }
  *error = st_program.program + " on the ST: " + why + EmulatorComplaints(outcome.output);
  return false;
}
