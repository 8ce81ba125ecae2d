/*
 * Runs a linked ST program in the Hatari emulator and turns what it leaves in memory into an
 * StEngineScreen. The ELF file's symbols give the addresses for a chain of debugger scripts:
 * start.ini waits for the first instruction and loads arm.ini, whose breakpoints time one
 * function, end the run on a stray pc or too many frames, or save memory at engine_done. Results
 * come back through files in a scratch directory and the emulator's exit status, which also
 * decides the error text. The symbols are checked before the directory is made, so those early
 * returns leave nothing behind.
 */
#include "st_engine_run.h"

#include <map>

#include "hatari_run.h"
#include "hatari_trace.h"
#include "hex.h"
#include "m68k_assembler.h"
#include "machine_failures.h"
#include "run_tool.h"
#include "st_frame.h"
#include "st_program.h"

namespace {
// The scene takes a few frames of calls; the start a few more.
constexpr int kMaxFrames = 200;
// The shifter's registers from the video base's high byte (0xff8201) to the resolution
// (0xff8260): the base's middle byte is at +2, the resolution at +0x5f.
constexpr uint32_t kVideoRegisters = 0xff8201;
constexpr uint32_t kVideoRegisterBytes = 0x60;
// Where the debugger keeps the cycle counter at the drawing's start and end and the return
// address it waits for: memory near the top of the 4 MB that the program does not use.
constexpr uint32_t kDrawCounters = 0x3ff000;

}  // namespace

bool RunEngineOnSt(const std::string& build, StEngineScreen* screen, std::string* error) {
  return RunProgramOnSt(
      {build + "/reference_engine_st.elf", build + "/REFENG.PRG", "st_screen", "DrawTestScene"},
      screen, error);
}

// Sets screen->address before the run, so a failed run can leave it changed; the other fields are
// written only on success.
bool RunProgramOnSt(const StProgramFiles& st_program, StEngineScreen* screen, std::string* error) {
  const std::string& elf = st_program.elf;
  std::map<std::string, uint32_t> symbols;
  if (!ReadLinkedSymbols(elf, &symbols, error)) return false;
  std::vector<std::string> needed = {"_start", "engine_done", st_program.screen_symbol,
                                     "__text_end", "__bss_end"};
  if (!st_program.timed_symbol.empty()) needed.push_back(st_program.timed_symbol);
  for (const std::string& name : needed) {
    if (symbols.count(name) == 0) {
      *error = elf + " has no symbol " + name;
      return false;
    }
  }
  // The lookups with [] from here on would quietly add a missing name as 0; the loop above has
  // ruled that out.
  if (symbols["_start"] != kStLoadAddress) {
    *error = elf + " starts at " + Hex(symbols["_start"], 6) + ", not at " +
             Hex(kStLoadAddress, 6) + " where the ST loads it";
    return false;
  }
  // __bss_end may reach 0x3ff000 - 0x1000 = 0x3fe000 at most, which keeps 4 KB clear below the
  // counters.
  if (symbols["__bss_end"] > kDrawCounters - 0x1000) {
    *error = elf + " reaches into " + Hex(kDrawCounters, 6) + ", where its cycles are counted";
    return false;
  }
  std::string program;
  if (!ReadWholeFile(st_program.program, &program, error)) return false;

  const std::string dir = MakeScratchDirectory(error);
  if (dir.empty()) return false;
  const uint32_t screen_bytes = 2 * ST_SCREEN_WORDS;
  screen->address = symbols[st_program.screen_symbol];
  // At the program's first instruction the 68000 goes to supervisor mode, interrupts masked;
  // a pc outside the code (an exception's handler) or the end of the time allowance ends the
  // run, the program's own end saves the screen.
  const std::string arm =
      "r sr=$2700\n"
      "b pc < " + DebuggerHex(kStLoadAddress) + " :trace :quiet :once :file left.ini\n" +
      "b pc > " + DebuggerHex(symbols["__text_end"]) + " :trace :quiet :once :file left.ini\n" +
      "b VBL > " + DebuggerHex(kMaxFrames) + " :trace :quiet :once :file out_of_time.ini\n" +
      "b pc = " + DebuggerHex(symbols["engine_done"]) + " :trace :quiet :once :file done.ini\n" +
      (st_program.timed_symbol.empty()
           ? std::string()
           : "b pc = " + DebuggerHex(symbols[st_program.timed_symbol]) +
                 " :trace :quiet :once :file draw_start.ini\n");
  const std::string counters = DebuggerHex(kDrawCounters);
  // The stack pointer moves while the timed function runs, so its return address is copied to a
  // fixed place for the breakpoint to compare the pc with. At +8 it lies just past the two
  // counters that go into draw.bin. The breakpoints are :once, so the function's first call is the
  // one timed.
  const std::string return_address = DebuggerHex(kDrawCounters + 8);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"PROGRAM.PRG", program},
      {"start.ini",
       "b pc = " + DebuggerHex(kStLoadAddress) + " :trace :quiet :once :file arm.ini\n"},
      {"arm.ini", arm},
      {"left.ini", "q " + std::to_string(kHatariExitLeftCode) + "\n"},
      // At the drawing's first instruction the return address is on top of the stack.
      {"draw_start.ini", "w l " + counters + " \"CycleCounter\"\n" + "w l " + return_address +
                             " \"(a7)\"\n" + "b pc = (" + return_address +
                             ").l :trace :quiet :once :file draw_end.ini\n"},
      {"draw_end.ini", "w l " + DebuggerHex(kDrawCounters + 4) + " \"CycleCounter\"\n"},
      {"out_of_time.ini", "q " + std::to_string(kHatariExitOutOfTime) + "\n"},
      {"done.ini", "savebin screen.bin " + DebuggerHex(screen->address) + " " +
                       DebuggerHex(screen_bytes) + "\n" + "savebin video.bin " +
                       DebuggerHex(kVideoRegisters) + " " + DebuggerHex(kVideoRegisterBytes) +
                       "\nsavebin draw.bin " + counters + " 8\nq 0\n"}};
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
  // Ten frames beyond the script's own limit, so that the VBL breakpoint ends the run first and
  // its exit code tells a slow program from other failures.
  session.max_frames = kMaxFrames + 10;
  session.timeout_seconds = 30;
  const ChildOutcome outcome = RunHatari(session);
  std::string bytes;
  std::string video;
  std::string draw;
  std::string ignored;
  // The sizes must match exactly, since the decoding below indexes the bytes without further
  // checks.
  const bool saved = ReadWholeFile(dir + "/screen.bin", &bytes, &ignored) &&
                     bytes.size() == screen_bytes &&
                     ReadWholeFile(dir + "/video.bin", &video, &ignored) &&
                     video.size() == kVideoRegisterBytes &&
                     ReadWholeFile(dir + "/draw.bin", &draw, &ignored) && draw.size() == 8;
  RemoveScratchDirectory(dir);
  if (outcome.exit_status == 0 && !outcome.timed_out && saved) {
    // The saved range starts at 0xff8201, so video[0] is the base's high byte and video[2] its
    // middle one: 0x07 and 0x80 give 0x078000. The low byte stays 0.
    screen->shown_address = static_cast<uint32_t>(static_cast<uint8_t>(video[0])) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(video[2])) << 8;
    screen->resolution = static_cast<uint8_t>(video[0x5f]) & 3;
    // The 68000 stores longs high byte first. The cast keeps bytes from 0x80 up from being
    // sign-extended where char is signed.
    const auto long_at = [&draw](std::size_t at) {
      uint32_t value = 0;
      for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(draw[at + i]);
      return value;
    };
    if (!st_program.timed_symbol.empty()) {
      // The subtraction is unsigned, so it still holds if the 32-bit counter wraps once between
      // the two readings: 0x10 - 0xfffffff0 is 0x20.
      screen->draw_cycles = static_cast<long>(long_at(4) - long_at(0));
    }
    screen->words.resize(ST_SCREEN_WORDS);
    for (uint32_t i = 0; i < ST_SCREEN_WORDS; ++i) {
      screen->words[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) << 8 |
                                                static_cast<uint8_t>(bytes[2 * i + 1]));
    }
    return true;
  }
  std::string why;
  TracedException exception;
  // An exception also shows up as a pc outside the code, so the exit status alone can't tell it
  // from a stray jump. The traced exception in the output can, and is therefore looked for first.
  if (outcome.exit_status == kHatariExitLeftCode &&
      FirstTracedException(outcome.output, &exception)) {
    why = DescribeException(exception.vector) + " at pc " + Hex(exception.pc, 6) + " (" +
          NearestLabel(symbols, exception.pc) + ")";
  } else if (outcome.exit_status == kHatariExitLeftCode) {
    why = "the pc left the program's code";
  } else if (outcome.exit_status == kHatariExitOutOfTime) {
    why = "not done after " + std::to_string(kMaxFrames) + " frames of emulated time";
  } else {
    why = "the screen was not saved: " + DescribeHatariOutcome(session, outcome);
  }
  *error = st_program.program + " on the ST: " + why + EmulatorComplaints(outcome.output);
  return false;
}
