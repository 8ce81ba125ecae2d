/*
 * Builds a bootable ROM around an engine's image, and hands out the same boot program as assembly
 * text. The program is kept twice, as text pieces and as the words in `kCode`, and the ROM is
 * built from the words alone, so a change to the text has to be made in the words too.
 * `AmigaRunRomCode` lays the words down and generates the vector reports after them. `AmigaRunRom`
 * puts the image on the next long boundary and fills the three longs through which the program
 * finds it and learns its time limit.
 */
#include "amiga_rom.h"

#include <algorithm>

#include "emulator_settings.h"

namespace {

// Where the run fills the ROM's longs, and the reports' place: one per vector from 2 to 255, each
// "move.w #vector,-(%sp)" and "bra.w fault".
constexpr uint32_t kImageOffsetAt = 8;
constexpr uint32_t kImageLongsAt = 12;
constexpr uint32_t kPeriodsAt = 16;
// Both are byte offsets from the ROM's start: 0x18e is word 199 of `kCode`, the 0x46fc that opens
// the fault routine, and 0x1da is 474, the 237 words of `kCode` in full. Code that grows or
// shrinks ahead of either one moves it.
constexpr uint32_t kFault = 0x18e;
constexpr uint32_t kReports = 0x1da;

// The code up to the reports, as `AmigaRunRomSource()` assembles.
const uint16_t kCode[] = {
    0x0008, 0x0000, 0x00f8, 0x0014, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x46fc, 0x2700, 0x13fc, 0x0003, 0x00bf, 0xe201, 0x13fc, 0x0002, 0x00bf, 0xe001,
    0x33fc, 0x7fff, 0x00df, 0xf09a, 0x33fc, 0x7fff, 0x00df, 0xf09c, 0x33fc, 0x7fff,
    0x00df, 0xf096, 0x41fa, 0x0198, 0x327c, 0x0008, 0x303c, 0x00fd, 0x22c8, 0x5088,
    0x51c8, 0xfffa, 0x41fa, 0x009a, 0x327c, 0x0060, 0x7007, 0x22c8, 0x51c8, 0xfffc,
    0x327c, 0x0100, 0x303c, 0x00bf, 0x22c8, 0x51c8, 0xfffc, 0x2079, 0x00f8, 0x0008,
    0xd1fc, 0x00f8, 0x0000, 0x43f8, 0x1000, 0x2039, 0x00f8, 0x000c, 0x6706, 0x22d8,
    0x5380, 0x66fa, 0x41f8, 0x0800, 0x4298, 0x4298, 0x4298, 0x4298, 0x20b9, 0x00f8,
    0x0010, 0x33fc, 0x0000, 0x00df, 0xf032, 0x13fc, 0x007f, 0x00bf, 0xdd00, 0x4a39,
    0x00bf, 0xdd00, 0x13fc, 0x006b, 0x00bf, 0xd400, 0x13fc, 0x0037, 0x00bf, 0xd500,
    0x13fc, 0x0011, 0x00bf, 0xde00, 0x13fc, 0x0081, 0x00bf, 0xdd00, 0x33fc, 0x7fff,
    0x00df, 0xf09c, 0x33fc, 0xe000, 0x00df, 0xf09a, 0x46fc, 0x2500, 0x4ef8, 0x1000,
    0x48e7, 0x8080, 0x1039, 0x00bf, 0xdd00, 0x33fc, 0x2000, 0x00df, 0xf09c, 0x0cb8,
    0x4b46, 0x524d, 0x0800, 0x6728, 0x53b8, 0x0810, 0x6706, 0x4cdf, 0x0101, 0x4e73,
    0x46fc, 0x2700, 0x203c, 0x4b54, 0x494d, 0x6100, 0x008c, 0x43ef, 0x0008, 0x7206,
    0x6100, 0x0078, 0x6000, 0x006e, 0x46fc, 0x2700, 0x43f8, 0x0800, 0x7210, 0x6100,
    0x0066, 0x2038, 0x0804, 0x8078, 0x080c, 0x0800, 0x0000, 0x6634, 0x4a78, 0x0808,
    0x672e, 0x3638, 0x080a, 0x6728, 0x5343, 0x2478, 0x0804, 0x7800, 0x3838, 0x080c,
    0x224a, 0x7200, 0x3238, 0x0808, 0xd281, 0x6132, 0xd5c4, 0x51cb, 0xfff0, 0x203c,
    0x4b45, 0x4e44, 0x612e, 0x601c, 0x203c, 0x4b42, 0x4144, 0x6124, 0x6012, 0x46fc,
    0x2700, 0x203c, 0x4b45, 0x5843, 0x6116, 0x224f, 0x7210, 0x6106, 0x4e72, 0x2700,
    0x60fa, 0x1019, 0x6112, 0x5381, 0x66f8, 0x4e75, 0x7403, 0xe198, 0x6106, 0x51ca,
    0xfffa, 0x4e75, 0x0839, 0x0005, 0x00df, 0xf018, 0x67f6, 0x3f00, 0x0240, 0x00ff,
    0x0040, 0x0100, 0x33c0, 0x00df, 0xf030, 0x301f, 0x4e75,
};

// Most significant byte first, as the 68000 reads memory. The casts drop whatever lies above 16
// bits, and `bytes` must already reach `at + 1`, since nothing here grows it.
void PutWord(std::vector<uint8_t>* bytes, uint32_t at, uint32_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value >> 8);
  (*bytes)[at + 1] = static_cast<uint8_t>(value);
}

void PutLong(std::vector<uint8_t>* bytes, uint32_t at, uint32_t value) {
  PutWord(bytes, at, value >> 16);
  PutWord(bytes, at + 2, value & 0xffff);
}

}  // namespace

namespace {

// From the reset: interrupts and DMA off, the overlay off so that chip memory is at 0.
const char* const kQuietMachine = R"(	move.w	#0x2700,%sr
	move.b	#3,0xbfe201
	move.b	#2,0xbfe001
	move.w	#0x7fff,0xdff09a
	move.w	#0x7fff,0xdff09c
	move.w	#0x7fff,0xdff096
)";

// The serial port's senders: send_long (%d0, its most significant byte first, changes %d2) and
// send_byte (the low byte of %d0 once the transmitter is free, with its stop bit; changes no
// register).
const char* const kSerialSenders = R"(send_long:
	moveq	#3,%d2
send_long_byte:
	rol.l	#8,%d0
	bsr.s	send_byte
	dbf	%d2,send_long_byte
	rts
send_byte:
	btst	#5,0xdff018
	beq.s	send_byte
	move.w	%d0,-(%sp)
	andi.w	#0xff,%d0
	ori.w	#0x100,%d0
	move.w	%d0,0xdff030
	move.w	(%sp)+,%d0
	rts
)";

// Every exception vector from 2 (the bus error) to 255 at the reports from the label "reports"
// on, 8 bytes each.
const char* const kVectorsToReports = R"(	lea	reports(%pc),%a0
	movea.w	#8,%a1
	move.w	#253,%d0
set_vector:
	move.l	%a0,(%a1)+
	addq.l	#8,%a0
	dbf	%d0,set_vector
)";

// The five longs take 20 bytes, which is why the reset's pc is 0xf80014, the ROM's base plus 0x14,
// and why the last three lie at offsets 8, 12 and 16, where `AmigaRunRom` fills them. A sixth long
// would move all of the code and that pc with it.
const char* const kRomHead = R"(	.data
| The reset's stack pointer (the top of chip memory) and pc, then the three longs the run fills:
| the image's offset in the ROM, its size in longs, and the 20 ms periods it may take.
rom:
	.long	0x00080000
	.long	0x00f80014
	.long	0
	.long	0
	.long	0
| From the reset: interrupts and DMA off, the overlay off so that chip memory is at 0.
start:
)";

const char* const kRomVectorsComment = R"(| Every exception vector from the bus error on to its report, then every vector an interrupt can
| come through to the watch: the autovectors, and the user vectors, since the emulated machine
| does not take the CIA-B's interrupt through the level-6 autovector alone.
)";

// Each `dbf` counter is one less than its vectors: 8 from 0x60, 192 from 0x100. The `beq.s` before
// the copy keeps a size of 0 from wrapping to 2^32 longs. The timer gets 0x376b, which is 14187,
// low byte first. The watch reads the CIA's interrupt register before it clears EXTER, as the CIA
// would otherwise still hold its line and raise the request again. At `out_of_time` the 8 skips
// the saved %d0 and %a0 to reach sr and pc. In `send_frame` one `or.w` lets a single bit test find
// an odd address or line length.
const char* const kRomMiddle = R"(	lea	watch(%pc),%a0
	movea.w	#0x60,%a1
	moveq	#7,%d0
set_autovector:
	move.l	%a0,(%a1)+
	dbf	%d0,set_autovector
	movea.w	#0x100,%a1
	move.w	#191,%d0
set_user_vector:
	move.l	%a0,(%a1)+
	dbf	%d0,set_user_vector
| The image into chip memory at 0x1000.
	movea.l	0xf80008,%a0
	adda.l	#0xf80000,%a0
	lea	0x1000,%a1
	move.l	0xf8000c,%d0
	beq.s	copied
copy:
	move.l	(%a0)+,(%a1)+
	subq.l	#1,%d0
	bne.s	copy
copied:
| The frame record empty and, after it, the periods left; the serial port at its fastest.
	lea	0x800,%a0
	clr.l	(%a0)+
	clr.l	(%a0)+
	clr.l	(%a0)+
	clr.l	(%a0)+
	move.l	0xf80010,(%a0)
	move.w	#0,0xdff032
| CIA-B's timer A, continuous, every 14187 ticks of its 709379 Hz (20 ms), its interrupt (level
| 6) on, and into the engine in supervisor mode with levels up to 5 masked.
	move.b	#0x7f,0xbfdd00
	tst.b	0xbfdd00
	move.b	#0x6b,0xbfd400
	move.b	#0x37,0xbfd500
	move.b	#0x11,0xbfde00
	move.b	#0x81,0xbfdd00
	move.w	#0x7fff,0xdff09c
	move.w	#0xe000,0xdff09a
	move.w	#0x2500,%sr
	jmp	0x1000
| Every 20 ms: the record's tag ends the run with the frame sent, the last period without it with
| where the engine was; otherwise back into the engine.
watch:
	movem.l	%d0/%a0,-(%sp)
	move.b	0xbfdd00,%d0
	move.w	#0x2000,0xdff09c
	cmpi.l	#0x4b46524d,0x800
	beq.s	send_frame
	subq.l	#1,0x810
	beq.s	out_of_time
	movem.l	(%sp)+,%d0/%a0
	rte
| "KTIM", then the interrupted sr and pc.
out_of_time:
	move.w	#0x2700,%sr
	move.l	#0x4b54494d,%d0
	bsr.w	send_long
	lea	8(%sp),%a1
	moveq	#6,%d1
	bsr.w	send_bytes
	bra.w	halt
| The record, then the frame line after line and "KEND"; after a record whose frame cannot be
| read (an odd address or line length, no words or lines) "KBAD" instead of the frame.
send_frame:
	move.w	#0x2700,%sr
	lea	0x800,%a1
	moveq	#16,%d1
	bsr.w	send_bytes
	move.l	0x804,%d0
	or.w	0x80c,%d0
	btst	#0,%d0
	bne.s	bad_record
	tst.w	0x808
	beq.s	bad_record
	move.w	0x80a,%d3
	beq.s	bad_record
	subq.w	#1,%d3
	movea.l	0x804,%a2
	moveq	#0,%d4
	move.w	0x80c,%d4
send_line:
	movea.l	%a2,%a1
	moveq	#0,%d1
	move.w	0x808,%d1
	add.l	%d1,%d1
	bsr.s	send_bytes
	adda.l	%d4,%a2
	dbf	%d3,send_line
	move.l	#0x4b454e44,%d0
	bsr.s	send_long
	bra.s	halt
bad_record:
	move.l	#0x4b424144,%d0
	bsr.s	send_long
	bra.s	halt
)";

// An exception's report, the routine the reports go to (fault), the halt it ends in, and
// send_bytes, which it and the ROM send with.
const char* const kFaultReport = R"(| An exception, its report having pushed the vector's number: "KEXC", the number and the 7 words
| above it (a bus or address error's access, instruction, sr and pc; sr and pc first for others).
fault:
	move.w	#0x2700,%sr
	move.l	#0x4b455843,%d0
	bsr.s	send_long
	movea.l	%sp,%a1
	moveq	#16,%d1
	bsr.s	send_bytes
halt:
	stop	#0x2700
	bra.s	halt
| %d1 bytes (a long, at least one) from %a1 on.
send_bytes:
	move.b	(%a1)+,%d0
	bsr.s	send_byte
	subq.l	#1,%d1
	bne.s	send_bytes
	rts
)";

// The `move.w` and the `bra.w` take 4 bytes each, and the branch is written as `.w` so that an
// entry keeps its 8 bytes however near the fault routine is. The loop that sets the vectors steps
// by those 8 bytes.
const char* const kRomTail = R"(| One report a vector from 2 to 255, 8 bytes each: its number on the stack, then the fault.
reports:
	.set	.Lvector, 2
	.rept	254
	move.w	#.Lvector,-(%sp)
	bra.w	fault
	.set	.Lvector, .Lvector + 1
	.endr
)";

}  // namespace

// The pointers this and the next four functions return are to string literals, so they stay valid
// for the whole program and nobody frees them.
const char* AmigaQuietMachineSource() { return kQuietMachine; }

const char* AmigaSerialSendersSource() { return kSerialSenders; }

const char* AmigaVectorsToReportsSource() { return kVectorsToReports; }

const char* AmigaFaultReportSource() { return kFaultReport; }

const char* AmigaReportsSource() { return kRomTail; }

// Control falls from the head through the quiet machine and the vectors into the middle, which
// leaves by its jump to 0x1000; what follows is reached by branches and vectors. The overlay has
// to be off before the vectors are written to low memory, and the reports' vectors come before the
// watch's, which overwrite some of them. The `.s` branches reach about 128 bytes, so the senders
// must stay close behind the code that calls them.
std::string AmigaRunRomSource() {
  return std::string(kRomHead) + kQuietMachine + kRomVectorsComment + kVectorsToReports +
         kRomMiddle + kFaultReport + kSerialSenders + kRomTail;
}

std::vector<uint8_t> AmigaRunRomCode() {
  // 474 bytes of code and 254 reports of 8 bytes make 2506. The size is fixed here because
  // `PutWord` writes only into bytes that exist.
  std::vector<uint8_t> code(kReports + 8 * 254);
  uint32_t at = 0;
  for (const uint16_t word : kCode) {
    PutWord(&code, at, word);
    at += 2;
  }
  // `at` comes out of the loop above at `kReports`, so the first report lies directly behind the
  // code.
  for (uint32_t vector = 2; vector < 256; ++vector, at += 8) {
    PutWord(&code, at, 0x3f3c);  // move.w #vector,-(%sp)
    PutWord(&code, at + 2, vector);
    PutWord(&code, at + 4, 0x6000);  // bra.w fault, from the word after the opcode
    // The distance is negative, since the fault routine lies before the reports, and the mask
    // keeps its low 16 bits as a two's complement word. For vector 2, `at` is 0x1da, so 0x18e -
    // 0x1e0 is -0x52, stored as 0xffae.
    PutWord(&code, at + 6, (kFault - (at + 6)) & 0xffff);
  }
  return code;
}

bool AmigaRunRom(const std::string& image, int periods, std::vector<uint8_t>* rom,
                 std::string* error) {
  const std::vector<uint8_t> code = AmigaRunRomCode();
  // Rounded up to a long: 2506 bytes of code put the image at 2508.
  const uint32_t offset = static_cast<uint32_t>((code.size() + 3) & ~std::size_t{3});
  // The ROM copies whole longs, so the size is rounded up as well: an image of 10 bytes counts as
  // 3 longs.
  const uint32_t longs = static_cast<uint32_t>((image.size() + 3) / 4);
  // The rounded size has to fit twice, behind the code in the ROM and from the load address on in
  // chip memory. `rom` is still untouched when this fails.
  if (offset + 4 * longs > kAmigaRomBytes || kAmigaImageAddress + 4 * longs > kAmigaChipBytes) {
    *error = "the image (" + std::to_string(image.size()) + " bytes) does not fit in chip memory "
             "from " + std::to_string(kAmigaImageAddress) + " on";
    return false;
  }
  // Every byte the image does not use is ILLEGAL.
  rom->assign(kAmigaRomBytes, 0);
  for (uint32_t at = 0; at < kAmigaRomBytes; at += 2) PutWord(rom, at, 0x4afc);
  std::copy(code.begin(), code.end(), rom->begin());
  // Clears the image's whole longs first, so that the up to three bytes that pad its last long
  // reach chip memory as 0 and not as part of an ILLEGAL.
  std::fill(rom->begin() + offset, rom->begin() + offset + 4 * longs, 0);
  std::copy(image.begin(), image.end(), rom->begin() + offset);
  PutLong(rom, kImageOffsetAt, offset);
  PutLong(rom, kImageLongsAt, longs);
  // The watch subtracts 1 before it tests for 0, so `periods` must be at least 1; with 1 the first
  // interrupt that finds no record ends the run.
  PutLong(rom, kPeriodsAt, static_cast<uint32_t>(periods));
  return true;
}
