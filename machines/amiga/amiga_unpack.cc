/*
 * Puts all the jobs into one ROM, runs it in the emulator and splits the serial output into
 * results. The text from DriverSource goes to BuildUnpackProgram with the jobs, and the image that
 * comes back is laid into the ROM behind the start-up code. UnpackOnAmiga works out beforehand how
 * many bytes must return; that number ends the wait, rules out a short answer and places the end
 * tag. Code comes back in the order of the jobs, so the parsing walks the same list again.
 */
#include "amiga_unpack.h"

#include <algorithm>

#include "amiga_bus.h"
#include "amiga_driver.h"
#include "amiga_rom.h"
#include "driver_source.h"
#include "fs_uae_run.h"
#include "memory_image.h"

namespace {

// The driver: the display of a timed run (AmigaDisplayWindowSource), each job's planes and data
// fetch its own.
const char* const kAmigaDriver = R"(	.data
start:
	lea	stack_top(%pc),%sp
{VECTORS}	move.w	#0,0xdff032
{DISPLAY_WINDOW}	move.b	#0x7f,0xbfed01
	lea	jobs(%pc),%a4
	move.l	(%a4)+,%d7
	bra.w	next_job
job:
	move.w	{J_DISPLAY}(%a4),0xdff100
	moveq	#0,%d0
	move.b	{J_DISPLAY}+2(%a4),%d0
	move.w	%d0,0xdff092
	move.b	{J_DISPLAY}+3(%a4),%d0
	move.w	%d0,0xdff094
{JOB_TABLE}	lea	empty(%pc),%a2
	bsr.s	timed_call
	move.l	%d0,%d6
	movea.l	{J_ENTRY}(%a4),%a2
	bsr.s	timed_call
	move.l	%a0,{J_JUMP_TABLE}(%a4)
	sub.l	%d6,%d0
	move.l	%d0,{J_CYCLES}(%a4)
	lea	{J_BYTES}(%a4),%a4
next_job:
	dbra	%d7,job
	bra.s	send_all
| The call of %a2 from line 16 of a frame: the timers loaded (writing a stopped timer's high byte
| loads it), timer B on, counting timer A's underflows, then timer A on for the call and off
| after it; the ticks it counted in %d0.
timed_call:
	move.b	#0x10,0xbfee01
	move.b	#0xff,0xbfe401
	move.b	#0xff,0xbfe501
	move.b	#0xff,0xbfe601
	move.b	#0xff,0xbfe701
	move.b	#0x51,0xbfef01
wait_line:
	move.l	0xdff004,%d0
	lsr.l	#8,%d0
	andi.w	#0x1ff,%d0
	cmpi.w	#0x10,%d0
	bne.s	wait_line
	move.b	#0x11,0xbfee01
	jsr	(%a2)
	move.b	#0x00,0xbfee01
	move.b	0xbfe701,%d0
	lsl.w	#8,%d0
	move.b	0xbfe601,%d0
	swap	%d0
	move.b	0xbfe501,%d0
	lsl.w	#8,%d0
	move.b	0xbfe401,%d0
	not.l	%d0
empty:
	rts
| "KUNP", the job records, each job's bytes that come back, "KEND".
send_all:
	move.w	#0x0100,0xdff096
	move.l	#0x4b554e50,%d0
	bsr.w	send_long
	lea	jobs(%pc),%a1
	move.l	(%a1),%d1
	mulu	#{J_BYTES},%d1
	addq.l	#4,%d1
	bsr.s	send_bytes
	lea	jobs(%pc),%a4
	move.l	(%a4)+,%d7
	bra.s	next_code
code:
	movea.l	{J_BASE}(%a4),%a1
	move.l	{J_CODE_BACK}(%a4),%d1
	beq.s	no_code
	bsr.s	send_bytes
no_code:
	lea	{J_BYTES}(%a4),%a4
next_code:
	dbra	%d7,code
	move.l	#0x4b454e44,%d0
	bsr.s	send_long
	bra.s	halt
{FAULT}{SENDERS}{REPORTS}	.balign	4
	.space	4096
stack_top:
jobs:
	.long	0
)";

const std::string kTag = "KUNP";
const std::string kEnd = "KEND";
const std::string kException = "KEXC";

// Puts the generated assembly pieces into the driver's text. Each of these names stands there
// once, so replacing the first match is enough; a missing one would make replace throw, as find
// then gives npos. The {J_...} and {JOB_TABLE} marks stay in the text handed to
// BuildUnpackProgram.
std::string DriverSource() {
  std::string text = kAmigaDriver;
  const std::pair<const char*, const char*> pieces[] = {
      {"{VECTORS}", AmigaVectorsToReportsSource()}, {"{DISPLAY_WINDOW}", AmigaDisplayWindowSource()},
      {"{FAULT}", AmigaFaultReportSource()},        {"{SENDERS}", AmigaSerialSendersSource()},
      {"{REPORTS}", AmigaReportsSource()}};
  for (const auto& [name, piece] : pieces) {
    const std::size_t at = text.find(name);
    text.replace(at, std::string(name).size(), piece);
  }
  return text;
}

// BPLCON0 (planes, high resolution, colour on), DDFSTRT and DDFSTOP of a job's display.
uint32_t DisplayWords(int display) {
  const AmigaDisplay& mode = AmigaScreenModes()[static_cast<std::size_t>(display)];
  // The driver writes the high word to 0xdff100 and the two low bytes to 0xdff092 and 0xdff094, so
  // each fetch value must fit in a byte. Three low-resolution planes fetched from 0x38 to 0xd0
  // give 0x3200 here and 0x320038d0 in all.
  const uint32_t bplcon0 = (mode.hires ? 0x8000u : 0u) | static_cast<uint32_t>(mode.planes) << 12 |
                           0x200u;
  return bplcon0 << 16 | static_cast<uint32_t>(DataFetchStart(mode)) << 8 | DataFetchStop(mode);
}

}  // namespace

bool UnpackOnAmiga(const std::vector<MachineUnpackJob>& jobs,
                   std::vector<MachineUnpackResult>* results, std::string* error) {
  results->clear();
  std::vector<uint32_t> displays;
  // The tag, the long with the job count, the records and the end tag; the loop adds the code of
  // jobs that ask for it. Two jobs, one returning 1,000 bytes, make 1,012 bytes plus two records.
  std::size_t expected = kTag.size() + 4 + unpack_job::kBytes * jobs.size() + kEnd.size();
  for (const MachineUnpackJob& job : jobs) {
    displays.push_back(DisplayWords(job.display));
    // The end may touch the limit: 0x1000 bytes at 0x7b000 end at 0x7c000 and pass.
    if (job.base < 0x10000 || job.base + UnpackedBytesOf(job.kind, job.layout) > 0x7c000) {
      *error = "a job's code lies outside 0x10000 to 0x7c000";
      return false;
    }
    if (job.code_back) expected += UnpackedBytesOf(job.kind, job.layout);
  }
  const UnpackProgram program =
      BuildUnpackProgram(DriverSource(), kAmigaProgramAddress, jobs, displays);
  const AssembledDriver startup = AssembleDriver(StartupSource(), "amiga_startup");
  if (!program.ok || !startup.ok) {
    *error = program.ok ? startup.error : program.error;
    return false;
  }
  // The ROM: the start-up, then the program, which it copies to chip memory; ILLEGAL elsewhere.
  std::vector<uint8_t> rom(kAmigaRomBytes);
  for (uint32_t at = 0; at < kAmigaRomBytes; at += 2) PutWord(&rom, at, 0x4afc);
  std::copy(startup.code.data.begin(), startup.code.data.end(), rom.begin());
  const uint32_t offset = AlignToLong(static_cast<uint32_t>(startup.code.data.size()));
  const uint32_t longs = AlignToLong(static_cast<uint32_t>(program.image.size())) / 4;
  // Clears the padding that rounding up to whole longs adds, which would otherwise hold ILLEGAL: a
  // 10-byte image takes 3 longs, the last 2 bytes zero.
  std::fill(rom.begin() + offset, rom.begin() + offset + 4 * longs, 0);
  std::copy(program.image.begin(), program.image.end(), rom.begin() + offset);
  // Tells the start-up where the program lies and how many longs to copy; set last, as the ILLEGAL
  // fill would overwrite both.
  PutLong(&rom, kStartupProgramOffset, offset);
  PutLong(&rom, kStartupProgramLongs, longs);

  FsUaeOutcome outcome;
  const bool ran = InScratchDirectory(
      [&](const std::string& dir) {
        FsUaeSession session;
        session.directory = dir;
        session.rom = "rom.bin";
        session.timeout_seconds = 60;
        if (!WriteWholeFile(dir + "/" + session.rom, std::string(rom.begin(), rom.end()),
                            error)) {
          return false;
        }
        // The exception tag ends the wait early, so that a crashed run does not last until the
        // timeout.
        outcome = RunFsUae(session, [&](const std::string& serial) {
          return serial.size() >= expected || serial.find(kException) != std::string::npos;
        });
        if (outcome.serial.size() < expected) {
          *error = "the unpackings on the Amiga: " +
                   std::string(outcome.serial.find(kException) != std::string::npos
                                   ? "an exception"
                                   : "the results did not come back whole") +
                   " (" + std::to_string(outcome.serial.size()) + " of " +
                   std::to_string(expected) + " bytes): " +
                   DescribeFsUaeOutcome(session, outcome);
          return false;
        }
        return true;
      },
      error);
  if (!ran) return false;
  const std::string& sent = outcome.serial;
  if (sent.compare(0, kTag.size(), kTag) != 0 ||
      sent.compare(expected - kEnd.size(), kEnd.size(), kEnd) != 0) {
    *error = "the unpackings on the Amiga: the results came back garbled";
    return false;
  }
  const std::size_t records = 4 + unpack_job::kBytes * jobs.size();
  const std::vector<uint8_t> bytes(sent.begin(), sent.end());
  *results = ReadJobRecords(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(records)));
  std::size_t at = 4 + records;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    MachineUnpackResult& result = (*results)[i];
    // The driver starts its 32-bit count at 0xffffffff and inverts what is left, so 0xffffff9b
    // means 100 ticks; less 4 for the empty call, 96 ticks become 960 cycles.
    result.cycles *= 10;
    // Such a job has no bytes in the stream, so the position stays put: with lengths 100, none and
    // 50, the third job's code starts 100 bytes after the first's.
    if (!jobs[i].code_back) continue;
    const std::size_t length = UnpackedBytesOf(jobs[i].kind, jobs[i].layout);
    result.code.assign(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + length));
    at += length;
  }
  return true;
}
