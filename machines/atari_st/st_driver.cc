/*
 * Builds the driver's 68000 source by putting the offsets of state_block and record into an
 * assembler template, so that host and driver share one layout. The assembled code takes a record,
 * pushes the return address and the entry, loads the registers and enters the call through rts.
 * Back at "returned" it finds the record again through S_CURRENT, since the call may have changed
 * every register, stores the results, resets its stack and moves on by one record.
 */
#include "st_driver.h"

#include "driver_source.h"

namespace {

// The driver's text with {NAME} for each layout constant (FillInTemplate).
const char* const kTemplate = R"(	.data
| Set up: our own stack, the base, the first record.
start:
	lea	state(%pc),%a5
	lea	start(%pc),%a4
	move.l	%a4,{S_BASE}(%a5)
	lea	stack_top(%pc),%sp
	move.l	{S_RECORDS}(%a5),%d0
	add.l	%a4,%d0
	move.l	%d0,{S_CURRENT}(%a5)
	clr.l	{S_DONE}(%a5)
| One call per record: %a0 into the record's area, the return address and the entry on the
| stack, the condition codes, then every register from the record, and in through rts, so
| that the call sees a plain jsr's stack and no register of ours.
{NEXT_CALL}
	lea	{AREA_A0}(%a6),%a4
	move.l	%a4,{R_A0_IN}(%a6)
	move.l	%sp,{R_A7_IN}(%a6)
	move.l	{S_BASE}(%a5),%d0
	add.l	{S_CODE}(%a5),%d0
	add.l	{R_ENTRY}(%a6),%d0
	pea	returned(%pc)
	move.l	%d0,-(%sp)
	move.w	{R_CCR}(%a6),%ccr
	move.w	%sr,{R_SR_IN}(%a6)
	movem.l	{R_IN}(%a6),%d0-%d7/%a0-%a6
dispatch:
	rts
| Back from the call: the status register and every register into the record before any
| instruction of ours changes one.
returned:
	move.w	%sr,-(%sp)
	move.l	%a6,-(%sp)
	lea	state(%pc),%a6
	movea.l	{S_CURRENT}(%a6),%a6
	movem.l	%d0-%d7/%a0-%a5,{R_OUT}(%a6)
	move.l	(%sp)+,{R_OUT_A6}(%a6)
	move.w	(%sp)+,{R_SR_OUT}(%a6)
	move.l	%sp,{R_OUT_A7}(%a6)
	lea	stack_top(%pc),%sp
	lea	state(%pc),%a5
	addq.l	#1,{S_DONE}(%a5)
	addi.l	#{R_SIZE},{S_CURRENT}(%a5)
	bra.w	next_call
| Every record has run: leave through NatFeats' exit call with status 0. Without NatFeats,
| an illegal instruction ends the run instead of a loop that only a timeout would end.
finished:
	pea	exit_name(%pc)
	bsr.s	nf_id
	addq.l	#4,%sp
	tst.l	%d0
	beq.s	no_natfeats
	clr.l	-(%sp)
	move.l	%d0,-(%sp)
all_done:
	bsr.s	nf_call
no_natfeats:
	illegal
| The NatFeats calls take their arguments above a return address, like a C function's.
nf_id:
	.word	0x7300
	rts
nf_call:
	.word	0x7301
	rts
exit_name:
	.asciz	"NF_EXIT"
	.balign	4
state:
	.space	{S_SIZE}
	.space	256
stack_top:
)";

}  // namespace

// WithRecordLoop has to come first: {NEXT_CALL} has no value in the list below, and the template
// jumps to next_call and reads the record through %a6 without setting up either.
std::string DriverSource() {
  return FillInTemplate(WithRecordLoop(kTemplate),
                        {{"S_CODE", state_block::kCodeOffset},
                         {"S_RECORDS", state_block::kRecordsOffset},
                         {"S_COUNT", state_block::kRecordCount},
                         {"S_BASE", state_block::kBase},
                         {"S_CURRENT", state_block::kCurrent},
                         {"S_DONE", state_block::kDone},
                         {"S_SIZE", state_block::kSize},
                         {"R_ENTRY", record::kEntry},
                         {"R_CCR", record::kCcr},
                         {"R_SR_IN", record::kSrIn},
                         {"R_IN", record::kRegistersIn},
                         {"R_A0_IN", record::kRegistersIn + 32},
                         {"R_A7_IN", record::kA7In},
                         {"R_OUT", record::kRegistersOut},
                         {"R_OUT_A6", record::kRegistersOut + 56},
                         {"R_OUT_A7", record::kRegistersOut + 60},
                         {"R_SR_OUT", record::kSrOut},
                         {"AREA_A0", record::kArea + 2 * kCallWordsBeforeA0},
                         {"R_SIZE", record::kSize}});
}
