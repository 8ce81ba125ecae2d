/*
 * Runs a batch of unpack jobs in one Hatari session and reads back what each returned, the cycles
 * it took and, where asked for, the memory it wrote. The 68000 driver walks the job records that
 * lie behind it, while debugger scripts hung on pc breakpoints write the cycle counter into the
 * driver's two longs, save memory at the end and quit with a status that tells the outcomes apart.
 * The host then turns the saved bytes into results, in the order of the jobs.
 */
#include "st_unpack.h"

#include <algorithm>

#include "hatari_run.h"
#include "hatari_trace.h"
#include "hex.h"
#include "machine_failures.h"
#include "run_tool.h"
#include "st_program.h"

namespace {

// The driver: each job's table copied where it is read from, the unpacker called with it and
// the base, and what it returned kept with the time between the two counts the debugger wrote.
const char* const kStDriver = R"(	.data
start:
	lea	stack_top(%pc),%sp
	lea	jobs(%pc),%a4
	move.l	(%a4)+,%d7
	bra.s	next_job
job:
{JOB_TABLE}	movea.l	{J_ENTRY}(%a4),%a2
	jsr	(%a2)
returned:
	move.l	%a0,{J_JUMP_TABLE}(%a4)
	move.l	leave(%pc),%d0
	sub.l	enter(%pc),%d0
	move.l	%d0,{J_CYCLES}(%a4)
	lea	{J_BYTES}(%a4),%a4
next_job:
	dbra	%d7,job
all_done:
	bra.s	all_done
enter:
	.long	0
leave:
	.long	0
	.balign	4
	.space	4096
stack_top:
jobs:
	.long	0
)";

// The slowest jobs take a second or two of emulated time each.
constexpr int kMaxFrames = 3000;

}  // namespace

bool UnpackOnSt(const std::vector<MachineUnpackJob>& jobs,
                std::vector<MachineUnpackResult>* results, std::string* error) {
  // Cleared first, so that every failing return leaves no results behind.
  results->clear();
  const UnpackProgram program = BuildUnpackProgram(kStDriver, kStLoadAddress, jobs);
  if (!program.ok) {
    *error = program.error;
    return false;
  }
  // The range from the lowest base to the highest end of the jobs whose code is wanted back. With
  // no such job, low stays above high, which below means that there is no code to save or to read.
  uint32_t low = 0xffffffffu;
  uint32_t high = 0;
  for (const MachineUnpackJob& job : jobs) {
    if (!job.code_back) continue;
    low = std::min(low, job.base);
    high = std::max(high, job.base + UnpackedBytesOf(job.kind, job.layout));
  }
  if (high > kStImageLimit) {
    *error = "a job's code reaches beyond " + Hex(kStImageLimit, 6);
    return false;
  }
  const std::map<std::string, uint32_t>& labels = program.driver.symbols;
  const uint32_t image_end = kStLoadAddress + static_cast<uint32_t>(program.image.size());
  const uint32_t records = kStLoadAddress + program.jobs;
  // The block is a long with the job count, which the driver loads into %d7, followed by one
  // record per job.
  const uint32_t record_bytes = 4 + unpack_job::kBytes * static_cast<uint32_t>(jobs.size());
  // start.ini sets these breakpoints only when the pc reaches the load address: before that the pc
  // lies outside the image and would trip the first two. Those at "returned" and at the entries go
  // without :once, because they have to fire again for later jobs.
  std::string arm = "b pc < " + DebuggerHex(kStLoadAddress) + " :trace :quiet :once :file left.ini\n" +
                    "b pc > " + DebuggerHex(image_end) + " :trace :quiet :once :file left.ini\n" +
                    "b VBL > " + DebuggerHex(kMaxFrames) +
                    " :trace :quiet :once :file out_of_time.ini\n" +
                    "b pc = " + DebuggerHex(kStLoadAddress + labels.at("returned")) +
                    " :trace :quiet :file leave.ini\n" +
                    "b pc = " + DebuggerHex(kStLoadAddress + labels.at("all_done")) +
                    " :trace :quiet :once :file done.ini\n";
  // The entries are used as full addresses, while the driver's labels are offsets in the image and
  // need the load address added.
  for (uint32_t entry : program.entries) {
    arm += "b pc = " + DebuggerHex(entry) + " :trace :quiet :file enter.ini\n";
  }
  std::string done = "savebin records.bin " + DebuggerHex(records) + " " +
                     DebuggerHex(record_bytes) + "\n";
  if (high > low) {
    done += "savebin code.bin " + DebuggerHex(low) + " " + DebuggerHex(high - low) + "\n";
  }
  // Quitting has to come after the savebin lines, or the files would not be written.
  done += "q 0\n";
  const std::vector<uint8_t> file = GemdosProgram(program.image);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"PROGRAM.PRG", std::string(file.begin(), file.end())},
      {"start.ini",
       "b pc = " + DebuggerHex(kStLoadAddress) + " :trace :quiet :once :file arm.ini\n"},
      {"arm.ini", arm},
      {"enter.ini", "w l " + DebuggerHex(kStLoadAddress + labels.at("enter")) +
                        " \"CycleCounter\"\n"},
      {"leave.ini", "w l " + DebuggerHex(kStLoadAddress + labels.at("leave")) +
                        " \"CycleCounter\"\n"},
      {"left.ini", "q " + std::to_string(kHatariExitLeftCode) + "\n"},
      {"out_of_time.ini", "q " + std::to_string(kHatariExitOutOfTime) + "\n"},
      {"done.ini", done}};

  const std::string dir = MakeScratchDirectory(error);
  if (dir.empty()) return false;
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
  // A little beyond the VBL breakpoint's limit, so that a run that takes too long ends through
  // out_of_time.ini, with a status of its own, before the emulator's frame limit cuts it off.
  session.max_frames = kMaxFrames + 10;
  session.timeout_seconds = 60;
  const ChildOutcome outcome = RunHatari(session);
  std::string saved_records;
  std::string saved_code;
  std::string ignored;
  // Both sizes must match exactly, so a file cut short counts as no result. The code file is only
  // expected when done.ini was told to save one.
  const bool saved = ReadWholeFile(dir + "/records.bin", &saved_records, &ignored) &&
                     saved_records.size() == record_bytes &&
                     (high <= low || (ReadWholeFile(dir + "/code.bin", &saved_code, &ignored) &&
                                      saved_code.size() == high - low));
  // Everything needed is in memory by now, so the directory goes before the outcome is judged and
  // no return below has to remove it.
  RemoveScratchDirectory(dir);
  if (outcome.exit_status != 0 || outcome.timed_out || !saved) {
    std::string why;
    TracedException exception;
    // An exception can itself carry the pc out of the image, so the first traced one is named as
    // the cause before the plain message is used.
    if (outcome.exit_status == kHatariExitLeftCode &&
        FirstTracedException(outcome.output, &exception)) {
      why = DescribeException(exception.vector) + " at pc " + Hex(exception.pc, 6);
    } else if (outcome.exit_status == kHatariExitLeftCode) {
      why = "the pc left the program's code";
    } else if (outcome.exit_status == kHatariExitOutOfTime) {
      why = "not done after " + std::to_string(kMaxFrames) + " frames of emulated time";
    } else {
      why = "no results were saved: " + DescribeHatariOutcome(session, outcome);
    }
    *error = "the unpackings on the ST: " + why + EmulatorComplaints(outcome.output);
    return false;
  }
  *results = ReadJobRecords(std::vector<uint8_t>(saved_records.begin(), saved_records.end()));
  // The saved code starts at low, not at the job's base: with low at 0x20000, a job based at
  // 0x24000 has its bytes from 0x4000 on.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const MachineUnpackJob& job = jobs[i];
    if (!job.code_back) continue;
    const auto from = saved_code.begin() + (job.base - low);
    (*results)[i].code.assign(from, from + UnpackedBytesOf(job.kind, job.layout));
  }
  return true;
}
