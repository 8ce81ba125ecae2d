#include "st_run.h"

#include <korrin/frame_record.h>

#include <cstdio>
#include <vector>

#include "emulator_child.h"
#include "emulator_settings.h"
#include "machine_words.h"
#include "run_files.h"

namespace {

// The exit statuses of the debugger scripts' own endings, apart from a done run's 0.
constexpr int kExitLeftProgram = 86;
constexpr int kExitOutOfTime = 87;
// The shifter's registers from the video base's high byte (0xff8201) to the resolution
// (0xff8260): the base's middle byte is at +2, the resolution at +0x5f.
constexpr uint32_t kVideoRegisters = 0xff8201;
constexpr uint32_t kVideoRegisterBytes = 0x60;
// Where the debugger keeps the cycle counter at the timed call's start and end and the return
// address it waits for.
constexpr uint32_t kCounters = kStMemoryBytes - 0x1000;

struct Script {
  const char* name;
  std::string text;
};

std::vector<Script> Scripts(const StRun& run) {
  const std::string record = DebuggerHex(KORRIN_FRAME_RECORD_ADDRESS);
  const std::string tag = DebuggerHex(KORRIN_FRAME_RECORD_TAG);
  const std::string once = " :trace :quiet :once :file ";
  // At the program's first instruction the 68000 goes to supervisor mode, interrupts masked;
  // then the record's tag ends the run with the memory saved, a pc below the record or the end
  // of the time allowance without it.
  std::string arm = "r sr=$2700\n"
                    "b (" + record + ").l = " + tag + once + "done.ini\n"
                    "b pc < " + record + once + "left.ini\n"
                    "b VBL > " + std::to_string(run.frames) + once + "out_of_time.ini\n";
  std::vector<Script> scripts = {
      {"start.ini", "b pc = " + DebuggerHex(kStLoadAddress) + once + "arm.ini\n"},
      {"left.ini", "q " + std::to_string(kExitLeftProgram) + "\n"},
      {"out_of_time.ini", "q " + std::to_string(kExitOutOfTime) + "\n"},
      {"done.ini", "savebin memory.bin 0 " + DebuggerHex(kStMemoryBytes) + "\n" +
                       "savebin video.bin " + DebuggerHex(kVideoRegisters) + " " +
                       DebuggerHex(kVideoRegisterBytes) + "\nq 0\n"}};
  if (run.timed_address != 0) {
    const std::string start = DebuggerHex(kCounters);
    const std::string end = DebuggerHex(kCounters + 4);
    const std::string return_address = DebuggerHex(kCounters + 8);
    arm += "b pc = " + DebuggerHex(run.timed_address) + once + "timed_start.ini\n";
    // At the function's first instruction the return address is on top of the stack.
    scripts.push_back({"timed_start.ini", "w l " + start + " \"CycleCounter\"\n" + "w l " +
                                              return_address + " \"(a7)\"\n" + "b pc = (" +
                                              return_address + ").l" + once + "timed_end.ini\n"});
    scripts.push_back({"timed_end.ini", "w l " + end + " \"CycleCounter\"\n"});
  }
  scripts.push_back({"arm.ini", arm});
  return scripts;
}

// The first exception Hatari lists ("cpu exception <vector> currpc <pc> ..."), in words; "" for
// none.
std::string FirstException(const std::string& output) {
  const std::size_t at = output.find("cpu exception ");
  if (at == std::string::npos) return "";
  unsigned vector = 0;
  unsigned pc = 0;
  if (std::sscanf(output.c_str() + at, "cpu exception %u currpc %x", &vector, &pc) != 2) return "";
  return ExceptionName(vector) + " at pc " + HexNumber(pc);
}

bool RunInFolder(const StRun& run, const std::string& folder, StRunResult* result,
                 std::string* error) {
  std::string program;
  if (!ReadWholeFile(run.program, &program, error) ||
      !WriteWholeFile(folder + "/PROGRAM.PRG", program, error)) {
    return false;
  }
  for (const Script& script : Scripts(run)) {
    if (!WriteWholeFile(folder + "/" + script.name, script.text, error)) return false;
  }
  EmulatorChild child;
  child.command = {run.hatari};
  for (const std::string& argument :
       HatariArguments(run.frames + 10, "start.ini",
                       {"--monitor", run.colour_monitor ? "rgb" : "mono"})) {
    child.command.push_back(argument);
  }
  child.command.push_back("PROGRAM.PRG");
  child.environment = HatariEnvironment(folder);
  child.folder = folder;
  child.output_path = folder + "/hatari.out";
  child.timeout_seconds = run.timeout_seconds;
  const ChildOutcome outcome = RunEmulatorChild(child);
  std::string output;
  std::string ignored;
  ReadWholeFile(child.output_path, &output, &ignored);
  const std::string where = run.program + " on the ST: ";
  std::string memory;
  std::string video;
  if (outcome.exit_status == 0 && ReadWholeFile(folder + "/memory.bin", &memory, &ignored) &&
      memory.size() == kStMemoryBytes && ReadWholeFile(folder + "/video.bin", &video, &ignored) &&
      video.size() == kVideoRegisterBytes) {
    const std::string record = memory.substr(KORRIN_FRAME_RECORD_ADDRESS, KORRIN_FRAME_RECORD_BYTES);
    if (!ReadFrameRecord(record, kStMemoryBytes, &result->record, error)) {
      *error = where + *error;
      return false;
    }
    result->frame = FrameInMemory(memory, result->record);
    result->video_base = static_cast<uint32_t>(static_cast<uint8_t>(video[0])) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(video[2])) << 8;
    result->resolution = static_cast<uint8_t>(video[0x5f]) & 3;
    if (run.timed_address != 0) {
      result->cycles = static_cast<long>(LongAt(memory, kCounters + 4) - LongAt(memory, kCounters));
    }
    return true;
  }
  const std::string exception = FirstException(output);
  if (!exception.empty()) {
    *error = where + exception;
  } else if (outcome.exit_status == kExitLeftProgram) {
    *error = where + "the pc went below the frame record's address";
  } else if (outcome.exit_status == kExitOutOfTime) {
    *error = where + "no frame record after " + std::to_string(run.frames) +
             " frames of emulated time";
  } else {
    *error = where + "the run gave no frame: " + DescribeChildOutcome(child, outcome) +
             (output.empty() ? "" : "\n" + output.substr(0, 2000));
  }
  return false;
}

}  // namespace

bool RunOnSt(const StRun& run, StRunResult* result, std::string* error) {
  return InScratchDirectory(
      [&](const std::string& folder) { return RunInFolder(run, folder, result, error); }, error);
}
