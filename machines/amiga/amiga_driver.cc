/*
 * Builds, as assembler text, the ROM's start-up and the driver it copies into chip memory, and
 * works out on the host the digest the driver computes after a call. Each source is a template
 * that first takes in whole pieces of text and then its numbers, from the constants the host also
 * lays out the image by. The driver loops over the records: a call comes back at "returned", where
 * a timed run sends its beam positions and any other run compares digests, while an exception goes
 * through its vector's report to "fault" and ends the run. DigestOutcome and the code at
 * "check_outcome" must change together.
 */
#include "amiga_driver.h"

#include "amiga_rom.h"  // the pieces the start-up and the driver share with korrin-run's ROM
#include "driver_source.h"

namespace {

// From the reset: the stack pointer and the pc, then the machine made quiet (korrin-run's ROM's
// piece: interrupts and DMA off, the overlay off so that chip memory is at 0) and the program
// copied into chip memory, where it runs.
const char* const kStartupTemplate = R"(	.data
	.long	{CHIP_TOP}
	.long	{ROM}+{STARTUP_CODE}
	.long	0
	.long	0
{QUIET}	movea.l	{ROM}+{PROGRAM_OFFSET_AT},%a0
	adda.l	#{ROM},%a0
	lea	{PROGRAM_ADDRESS},%a1
	move.l	{ROM}+{PROGRAM_LONGS_AT},%d0
copy:
	move.l	(%a0)+,(%a1)+
	subq.l	#1,%d0
	bne.s	copy
	jmp	{PROGRAM_ADDRESS}
)";

// The driver. Registers of its own between calls: %a5 the state block, %a6 the record.
const char* const kDriverTemplate = R"(	.data
start:
	lea	stack_top(%pc),%sp
| Every exception vector from the bus error up to its report. The emulated machine takes the
| CIA-B's interrupt through vector 255 rather than the level-6 autovector, so that every
| vector is set, the user vectors too.
{VECTORS_TO_REPORTS}| Chip memory beyond the program filled with ILLEGAL, so that a jump out of the code ends in an
| exception that reports it instead of running whatever is there: from the top down, 32 bytes a
| movem.l (a third of the cycles of a long at a time, which took half of a short run's time),
| then the longs that are left above the program.
	lea	state(%pc),%a5
	movea.l	{S_FREE}(%a5),%a0
	lea	{CHIP_TOP},%a6
	move.l	#0x4afc4afc,%d1
	move.l	%d1,%d2
	move.l	%d1,%d3
	move.l	%d1,%d4
	move.l	%d1,%d5
	move.l	%d1,%d6
	move.l	%d1,%d7
	movea.l	%d1,%a1
	move.l	%a6,%d0
	sub.l	%a0,%d0
	lsr.l	#5,%d0
	beq.s	fill_longs
fill_blocks:
	movem.l	%d1-%d7/%a1,-(%a6)
	subq.l	#1,%d0
	bne.s	fill_blocks
fill_longs:
	cmpa.l	%a0,%a6
	bls.s	filled
	move.l	%d1,-(%a6)
	bra.s	fill_longs
filled:
| The serial port at its fastest; the watchdog: CIA-B's time-of-day clock counts scan lines,
| and its alarm interrupts at level 6 after the run's allowance.
	move.w	#0,0xdff032
	move.b	#0x80,0xbfdf00
	move.b	{S_ALARM}+1(%a5),0xbfda00
	move.b	{S_ALARM}+2(%a5),0xbfd900
	move.b	{S_ALARM}+3(%a5),0xbfd800
	move.b	#0,0xbfdf00
	move.b	#0,0xbfda00
	move.b	#0,0xbfd900
	move.b	#0,0xbfd800
	move.b	#0x7f,0xbfdd00
	tst.b	0xbfdd00
	move.b	#0x84,0xbfdd00
	move.w	#0x7fff,0xdff09c
	move.w	#0xe000,0xdff09a
	move.w	#{SYSTEM_BYTE},%sr
| A timed run: the display's window and its other registers, the same for every call; each
| call sets its planes and data fetch. Nothing resets the bitplane pointers each frame (there
| is no copper list): they run through chip memory, which only the fetch's timing cares about.
	tst.l	{S_LINE}(%a5)
	beq.s	display_set
{DISPLAY_WINDOW}| The window opens when the beam reaches its first line: from the next frame on.
wait_for_frame:
	move.l	0xdff004,%d0
	lsr.l	#8,%d0
	andi.w	#0x1ff,%d0
	cmpi.w	#0x10,%d0
	bne.s	wait_for_frame
display_set:
	move.l	{S_RECORDS}(%a5),{S_CURRENT}(%a5)
	clr.l	{S_DONE}(%a5)
	clr.l	{S_MISMATCHES}(%a5)
| One call per record: the registers from the record and the pool into regs_in, the area from
| the pool, the return address and the entry on the stack, the condition codes, every register,
| and in through rts, so that the call sees a plain jsr's stack and no register of ours.
{NEXT_CALL}
	moveq	#0,%d0
	move.w	{R_POOL}(%a6),%d0
	add.l	%d0,%d0
	movea.l	{S_POOL}(%a5),%a1
	adda.l	%d0,%a1
	lea	regs_in(%pc),%a2
	move.l	{R_D0}(%a6),(%a2)+
	move.l	(%a1)+,(%a2)+
	move.l	(%a1)+,(%a2)+
	move.l	{R_D3}(%a6),(%a2)+
	move.l	(%a1)+,(%a2)+
	move.l	(%a1)+,(%a2)+
	move.l	(%a1)+,(%a2)+
	move.l	(%a1)+,(%a2)+
	lea	area+{AREA_A0}(%pc),%a3
	move.l	%a3,(%a2)+
	moveq	#5,%d1
copy_address_registers:
	move.l	(%a1)+,(%a2)+
	dbf	%d1,copy_address_registers
	lea	area(%pc),%a2
	.rept	{AREA_LONGS}
	move.l	(%a1)+,(%a2)+
	.endr
	move.l	{S_CODE}(%a5),%d0
	add.l	{R_ENTRY}(%a6),%d0
	pea	returned(%pc)
	move.l	%d0,-(%sp)
	lea	sr_in(%pc),%a4
	move.w	{S_LINE}+2(%a5),%d1
	lea	regs_in(%pc),%a5
	bne.s	timed_call
	move.w	{R_CCR}(%a6),%ccr
	move.w	%sr,(%a4)
	movem.l	(%a5),%d0-%d7/%a0-%a6
dispatch:
	rts
| A timed call starts in one of the lines from the given one on, where it ends well before the
| display's window does, after the record's delay. Between the two beam reads (the one here and
| the one after the return) run only instructions whose every clock is a bus access: the rest
| of this move, movem.l, rts, then the call.
timed_call:
	move.w	{R_DATA_FETCH}(%a6),%d0
	moveq	#0,%d2
	move.b	%d0,%d2
	move.w	%d2,0xdff094
	lsr.w	#8,%d0
	move.w	%d0,0xdff092
	move.w	{R_BPLCON0}(%a6),0xdff100
| The display as set from the start of a line on: two line changes.
	moveq	#1,%d3
new_line:
	move.b	0xdff006,%d0
same_line:
	cmp.b	0xdff006,%d0
	beq.s	same_line
	dbf	%d3,new_line
	move.w	%d1,%d2
	addi.w	#{TIMED_LINES},%d2
wait_for_line:
	move.l	0xdff004,%d0
	lsr.l	#8,%d0
	andi.w	#0x1ff,%d0
	cmp.w	%d1,%d0
	bcs.s	wait_for_line
	cmp.w	%d2,%d0
	bcc.s	wait_for_line
	move.l	{R_DELAY}(%a6),%d0
	lsl.l	%d0,%d1
	lea	beam_in(%pc),%a3
	move.w	0xdff006,(%a3)
	movem.l	(%a5),%d0-%d7/%a0-%a6
	rts
| Back from the call: the status register and every register saved before any instruction of
| ours changes one.
returned:
	move.w	0xdff006,-(%sp)
	move.w	%sr,-(%sp)
	move.l	%a6,-(%sp)
	lea	regs_out(%pc),%a6
	movem.l	%d0-%d7/%a0-%a5,(%a6)
	move.l	(%sp)+,56(%a6)
	lea	sr_out(%pc),%a5
	move.w	(%sp)+,(%a5)
	lea	beam_out(%pc),%a5
	move.w	(%sp)+,(%a5)
	move.l	%sp,60(%a6)
	lea	stack_top(%pc),%sp
	lea	state(%pc),%a5
	tst.l	{S_LINE}(%a5)
	beq.s	check_outcome
	moveq	#{TAG_BEAM},%d0
	bsr.w	send_byte
	lea	beam_in(%pc),%a1
	moveq	#4,%d1
	bsr.w	send_bytes
	bra.w	call_done
check_outcome:
| The digest: registers, the system byte, the area; unrolled, as the copy above, since the
| emulator's time goes mostly into these two.
	moveq	#0,%d6
	moveq	#0,%d5
	lea	regs_out(%pc),%a1
	.rept	16
	add.l	(%a1)+,%d6
	add.l	%d6,%d5
	rol.l	#1,%d5
	.endr
	moveq	#0,%d0
	move.w	sr_out(%pc),%d0
	andi.w	#0xff00,%d0
	add.l	%d0,%d6
	add.l	%d6,%d5
	rol.l	#1,%d5
	lea	area(%pc),%a1
	.rept	{AREA_LONGS}
	add.l	(%a1)+,%d6
	add.l	%d6,%d5
	rol.l	#1,%d5
	.endr
	movea.l	{S_CURRENT}(%a5),%a6
	cmp.l	{R_SUM}(%a6),%d6
	bne.s	mismatch
	cmp.l	{R_WEIGHTED}(%a6),%d5
	beq.s	checked
| A call that did not do what was expected: everything it left, for the first few.
mismatch:
	addq.l	#1,{S_MISMATCHES}(%a5)
	cmpi.l	#{SHOWN},{S_MISMATCHES}(%a5)
	bhi.s	checked
	moveq	#{TAG_MISMATCH},%d0
	bsr.w	send_byte
	move.l	{S_DONE}(%a5),%d0
	bsr.w	send_long
	lea	sr_in(%pc),%a1
	move.w	#4+64+{AREA_BYTES},%d1
	bsr.w	send_bytes
| After the ROM's last record the records go on in the extended ROM. Only where outcomes are
| checked: a timed run's calls stay in the ROM, and its calls run the same instructions between
| them as ever, so that each starts where it always has in the beam.
checked:
	movea.l	{S_CURRENT}(%a5),%a6
	cmpa.l	{S_LAST_IN_ROM}(%a5),%a6
	bne.s	call_done
	move.l	{S_BEFORE_MORE}(%a5),{S_CURRENT}(%a5)
call_done:
	addq.l	#1,{S_DONE}(%a5)
	addi.l	#{R_SIZE},{S_CURRENT}(%a5)
	bra.w	next_call
finished:
	moveq	#{TAG_END},%d0
	bsr.w	send_byte
	move.l	{S_DONE}(%a5),%d0
	bsr.w	send_long
	move.l	{S_MISMATCHES}(%a5),%d0
	bsr.w	send_long
halt:
	stop	#0x2700
	bra.s	halt
| An exception: the vector's report pushed its number. Interrupts off, the frame kept, and the
| report sent with the record that was running.
fault:
	move.w	#0x2700,%sr
	move.b	0xbfdd00,%d6
	move.w	(%sp)+,%d7
	lea	frame(%pc),%a1
	movea.l	%sp,%a0
	moveq	#{FRAME_WORDS}-1,%d1
keep_frame:
	move.w	(%a0)+,(%a1)+
	dbf	%d1,keep_frame
	lea	stack_top(%pc),%sp
	moveq	#{TAG_EXCEPTION},%d0
	bsr.s	send_byte
	move.w	%d7,%d0
	ror.w	#8,%d0
	bsr.s	send_byte
	rol.w	#8,%d0
	bsr.s	send_byte
	lea	state(%pc),%a5
	move.l	{S_DONE}(%a5),%d0
	bsr.s	send_long
	move.b	%d6,%d0
	bsr.s	send_byte
	lea	frame(%pc),%a1
	moveq	#2*{FRAME_WORDS},%d1
	bsr.s	send_bytes
	bra.s	halt
| %d1 bytes (at least one) from %a1 on.
send_bytes:
	subq.w	#1,%d1
send_next:
	move.b	(%a1)+,%d0
	bsr.s	send_byte
	dbf	%d1,send_next
	rts
| send_long and send_byte, as korrin-run's ROM has them.
{SENDERS}{VECTORS}
	.balign	4
state:
	.space	{S_SIZE}
regs_in:
	.space	60
beam_in:
	.space	2
beam_out:
	.space	2
| What a mismatch packet sends, in this order.
sr_in:
	.space	2
sr_out:
	.space	2
regs_out:
	.space	64
area:
	.space	{AREA_BYTES}
frame:
	.space	2*{FRAME_WORDS}
| The stack: a call's return address and entry, the driver's few words and bsr's, an exception's
| frame; far less than this. The program keeps its size, 24 bytes of this stack having gone to
| the records' move to the extended ROM: a timed call's place in the beam depends on how long
| the start-up copies and the fill take, and so do the positions the report confirmed its
| figures from.
	.space	232
stack_top:
)";

// One report per vector from 2 on, 8 bytes each: its number on the stack, then the fault.
std::string VectorReports() {
  // The label marks the report of vector 2, so the one for vector v lies at reports + 8 * (v - 2):
  // the level-6 autovector, 30, has its report 224 bytes in.
  std::string text = "reports:\n";
  // Vectors 0 and 1 are the reset's stack pointer and pc, not exceptions; 255 is the last the
  // 68000 has.
  for (int vector = 2; vector < 256; ++vector) {
    // Four bytes for the move and four for the branch: bra.w is spelt out because a shorter branch
    // would break the even spacing. A branch, unlike bsr, pushes nothing, so "fault" pops the
    // number with one move.w and then finds the exception's own frame at %sp.
    text += "\tmove.w\t#" + std::to_string(vector) + ",-(%sp)\n\tbra.w\tfault\n";
  }
  return text;
}

// The host's equal of rol.l #1: the top bit comes back in at bit 0, so 0x80000001 gives 3.
uint32_t Rol1(uint32_t value) { return value << 1 | value >> 31; }

// `text` with its "{NAME}" replaced by `piece`.
std::string WithPiece(std::string text, const std::string& name, const std::string& piece) {
  // The marker must be in the text: without it find gives npos and replace throws
  // std::out_of_range. Only the first occurrence is replaced. The closing brace is part of the
  // search, so "{VECTORS}" does not match the start of "{VECTORS_TO_REPORTS}".
  const std::size_t at = text.find("{" + name + "}");
  // The 2 is for the braces. The piece goes in as it is, in the middle of a line if the marker
  // stands there: {QUIET} is followed at once by an instruction, so its piece has to end with a
  // newline.
  text.replace(at, name.size() + 2, piece);
  return text;
}

}  // namespace

// Takes the longs in the order of the driver's memory, regs_out, then sr_out, then the area, with
// %a7 as it is after the return. A different order or a skipped long gives other halves than the
// machine's, and calls that did what was expected would be reported as mismatches.
AmigaDigest DigestOutcome(const uint32_t registers[16], uint16_t system_byte,
                          const std::vector<uint16_t>& area) {
  AmigaDigest digest;
  // Both additions wrap at 32 bits, as add.l does on the machine.
  auto add = [&digest](uint32_t value) {
    digest.sum += value;
    // The running sum goes in, not the value alone, which makes this half depend on order. The
    // longs 1, 2 give sum 3 and weighted 10 (first 2, then rol(2 + 3)); 2, 1 give the same sum but
    // weighted 14.
    digest.weighted = Rol1(digest.weighted + digest.sum);
  };
  for (int r = 0; r < 16; ++r) add(registers[r]);
  // The driver masks the saved %sr the same way, so the condition codes a call leaves do not
  // count: 0x2500 and 0x2504 add the same long.
  add(system_byte & 0xff00u);
  // The driver always adds kAmigaAreaWords / 2 = 40 longs, so the digests can agree only for an
  // area of 80 words. An empty area adds nothing, and a last word without a partner is left out.
  for (std::size_t w = 0; w + 1 < area.size(); w += 2) {
    // The first word is the high half, as the 68000 reads a long: 0x1234, 0x5678 add 0x12345678.
    // The cast comes before the shift because a uint16_t would be promoted to a signed int, which
    // a word from 0x8000 up would overflow.
    add(static_cast<uint32_t>(area[w]) << 16 | area[w + 1]);
  }
  return digest;
}

// The four longs at the front fill 16 bytes, which is why the code starts at kStartupCodeOffset
// and the reset's pc is 0xf80010. The two zeros among them are for the host to fill: the program's
// offset from the ROM's start, and its longs, at least 1, since the copy loop counts down before
// it tests and 0 would wrap round.
std::string StartupSource() {
  // The text piece goes in before the numbers, so that names in braces within it would be filled
  // in by the same table.
  return FillInTemplate(WithPiece(kStartupTemplate, "QUIET", AmigaQuietMachineSource()),
                        {{"CHIP_TOP", kAmigaChipBytes},
                                           {"ROM", kAmigaRomAddress},
                                           {"STARTUP_CODE", kStartupCodeOffset},
                                           {"PROGRAM_OFFSET_AT", kStartupProgramOffset},
                                           {"PROGRAM_LONGS_AT", kStartupProgramLongs},
                                           {"PROGRAM_ADDRESS", kAmigaProgramAddress}});
}

// Used only when the state block gives a timed line, and run before the driver waits for a new
// frame. BPLCON0 and the data fetch registers are left out because each timed call sets them from
// its record.
const char* AmigaDisplayWindowSource() {
  return "\tmove.w\t#0x2c81,0xdff08e\n"
         "\tmove.w\t#0x2cc1,0xdff090\n"
         "\tclr.w\t0xdff102\n"
         "\tclr.w\t0xdff104\n"
         "\tclr.w\t0xdff108\n"
         "\tclr.w\t0xdff10a\n"
         "\tmove.w\t#0x8300,0xdff096\n";
}

// Puts the driver together in two steps, text pieces first and numbers last, so that one table
// serves the template and what was put into it.
std::string AmigaDriverSource() {
  // The code after {NEXT_CALL} reads the record through %a6 and the state block through %a5. Of
  // the two only %a5 is sure to be set when control gets there, so the loop has to load %a6 from
  // the current record.
  std::string text = WithRecordLoop(kDriverTemplate);
  text = WithPiece(text, "DISPLAY_WINDOW", AmigaDisplayWindowSource());
  text = WithPiece(text, "VECTORS_TO_REPORTS", AmigaVectorsToReportsSource());
  // The driver counts on the senders to keep %d1 and %a1, with which send_bytes loops, %d6 and
  // %d7, which hold the fault's flags and vector, and the low word of %d0, which "fault" rotates
  // back to send the vector's second byte.
  text = WithPiece(text, "SENDERS", AmigaSerialSendersSource());
  // The reports are 254 * 8 = 2032 bytes and go in after the senders: between "fault" and
  // send_byte they would put the short bsr.s calls out of reach.
  text = WithPiece(text, "VECTORS", VectorReports());
  // A record's offsets 16 and 20 appear under two sets of names, since a timed run keeps its delay
  // and display where the digest would be. %a0 points 32 bytes into an area of 160 bytes, and a
  // mismatch packet sends 4 + 64 + 160 = 228 bytes in one go from sr_in, so sr_in, sr_out,
  // regs_out and area must stay next to each other.
  return FillInTemplate(text, {{"S_CODE", amiga_state::kCodeAddress},
                               {"S_RECORDS", amiga_state::kRecordsAddress},
                               {"S_COUNT", amiga_state::kRecordCount},
                               {"S_LAST_IN_ROM", amiga_state::kLastRecordInRom},
                               {"S_BEFORE_MORE", amiga_state::kBeforeMoreRecords},
                               {"S_POOL", amiga_state::kPoolAddress},
                               {"S_ALARM", amiga_state::kAlarmLines},
                               {"S_FREE", amiga_state::kFreeAddress},
                               {"S_LINE", amiga_state::kTimedLine},
                               {"TIMED_LINES", kAmigaTimedLines},
                               {"S_CURRENT", amiga_state::kCurrent},
                               {"S_DONE", amiga_state::kDone},
                               {"S_MISMATCHES", amiga_state::kMismatches},
                               {"S_SIZE", amiga_state::kSize},
                               {"R_ENTRY", amiga_record::kEntry},
                               {"R_D0", amiga_record::kD0},
                               {"R_D3", amiga_record::kD3},
                               {"R_CCR", amiga_record::kCcr},
                               {"R_POOL", amiga_record::kPoolWord},
                               {"R_SUM", amiga_record::kSum},
                               {"R_DELAY", amiga_record::kDelay},
                               {"R_BPLCON0", amiga_record::kBplcon0},
                               {"R_DATA_FETCH", amiga_record::kDataFetch},
                               {"R_WEIGHTED", amiga_record::kWeightedSum},
                               {"R_SIZE", amiga_record::kSize},
                               {"CHIP_TOP", kAmigaChipBytes},
                               {"SYSTEM_BYTE", kAmigaCallSystemByte},
                               {"SHOWN", kAmigaShownMismatches},
                               {"TAG_MISMATCH", amiga_packet::kMismatch},
                               {"TAG_EXCEPTION", amiga_packet::kException},
                               {"TAG_END", amiga_packet::kEnd},
                               {"TAG_BEAM", amiga_packet::kBeam},
                               {"AREA_A0", 2 * kAmigaWordsBeforeA0},
                               {"AREA_BYTES", 2 * kAmigaAreaWords},
                               {"AREA_LONGS", kAmigaAreaWords / 2},
                               {"FRAME_WORDS", amiga_packet::kExceptionFrameWords}});
}
