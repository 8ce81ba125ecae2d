// The 68000 code of an Amiga run, both parts of our own: the ROM's start-up, which takes the
// machine from its reset into the driver, and the driver, which runs a table of calls and
// compares each call's outcome with the one the host expects by a digest of it, reporting over
// the serial port only what differs, the exceptions and the end.
//
// The ROM image, at kAmigaRomAddress:
//   the start-up (the reset's stack pointer and pc first);
//   the program: the driver, then the code under test at StateBlock::code_address, copied
//   into chip memory at kAmigaProgramAddress;
//   the pool of pseudo-random words, the call records.
// The records that do not fit there go on in the extended ROM at kAmigaExtendedRomAddress (in a
// run that checks outcomes; a timed run's stay in the ROM): the emulator takes an image of twice
// the ROM's size as the extended ROM's bytes, then the ROM's, which doubles the calls of a run
// and halves the runs (each start of the emulator costs about as much processor time as ten
// thousand calls).
#ifndef KORRIN_MACHINES_AMIGA_AMIGA_DRIVER_H
#define KORRIN_MACHINES_AMIGA_AMIGA_DRIVER_H

#include <cstdint>
#include <string>
#include <vector>

#include "emulator_settings.h"  // kAmigaRomBytes, kAmigaChipBytes

constexpr uint32_t kAmigaRomAddress = 0xf80000;
constexpr uint32_t kAmigaExtendedRomAddress = 0xe00000;
constexpr uint32_t kAmigaExtendedRomBytes = 0x80000;
constexpr uint32_t kAmigaProgramAddress = 0x1000;  // in chip memory, above the vectors
// The status register's system byte while a call runs: supervisor mode, interrupts up to level
// 5 masked (the watchdog interrupts at level 6).
constexpr uint16_t kAmigaCallSystemByte = 0x2500;
// The area a call gets around %a0, and the driver copies in and checks: guard words before %a0,
// then the words from %a0 on (the 49 a call may write and guard words after them). Smaller than
// every machine's call area (machine_call.h), which it is a window of, since the copy and the
// check of each word are most of the emulator's time.
constexpr uint32_t kAmigaWordsBeforeA0 = 16;
constexpr uint32_t kAmigaWordsFromA0 = 64;
constexpr uint32_t kAmigaAreaWords = kAmigaWordsBeforeA0 + kAmigaWordsFromA0;
// Calls of one run whose outcome the driver sends in full; the rest it only counts.
constexpr uint32_t kAmigaShownMismatches = 8;

constexpr uint32_t kAmigaTimedLines = 160;

// The driver's state block, longs from its label "state". The host fills the first nine; the
// driver keeps the rest.
namespace amiga_state {
constexpr uint32_t kCodeAddress = 0;     // where the code under test runs
constexpr uint32_t kRecordsAddress = 4;  // the first record, in the ROM
constexpr uint32_t kRecordCount = 8;
// The ROM's last record, and a record's size before the first in the extended ROM, where the
// records go on in a run that checks outcomes.
constexpr uint32_t kLastRecordInRom = 12;
constexpr uint32_t kBeforeMoreRecords = 16;
constexpr uint32_t kPoolAddress = 20;    // the pool, in the ROM
constexpr uint32_t kAlarmLines = 24;     // the watchdog: scan lines from the start of the calls
constexpr uint32_t kFreeAddress = 28;    // the first byte of chip memory after the program
// A timed run: 0, or the first of kAmigaTimedLines scan lines a call starts in (after a delay
// of its own); each call's record gives the display it runs with.
constexpr uint32_t kTimedLine = 32;
constexpr uint32_t kCurrent = 36;        // the record being run
constexpr uint32_t kDone = 40;           // records finished
constexpr uint32_t kMismatches = 44;     // records whose digest differed
constexpr uint32_t kSize = 48;
}  // namespace amiga_state

// One call record, filled by the host.
namespace amiga_record {
constexpr uint32_t kEntry = 0;      // long: offset of the first instruction in the code
constexpr uint32_t kD0 = 4;
constexpr uint32_t kD3 = 8;
constexpr uint32_t kCcr = 12;       // word
constexpr uint32_t kPoolWord = 14;  // word
constexpr uint32_t kSum = 16;       // long: the expected outcome's digest, both halves
constexpr uint32_t kWeightedSum = 20;
// A timed run checks no outcome; there the digest's place holds the delay before the call
// (long: 8 + 2 * (delay % 64) cycles), and BPLCON0 (word), DDFSTRT and DDFSTOP (bytes) of the
// display the call runs with.
constexpr uint32_t kDelay = kSum;
constexpr uint32_t kBplcon0 = kWeightedSum;
constexpr uint32_t kDataFetch = kWeightedSum + 2;
constexpr uint32_t kSize = 24;
}  // namespace amiga_record

// What the driver sends, each packet a tag byte and fixed fields, big-endian.
namespace amiga_packet {
// A call whose digest differed: its index (long), %sr at the dispatch and after the return
// (words), %d0-%d7/%a0-%a7 after the return (longs), the area's words.
constexpr char kMismatch = 'F';
// An exception: its vector (word), the records finished (long), CIA-B's interrupt flags as the
// report read them (byte: bit 2 is the watchdog's alarm), then the 7 words from the stack
// pointer up as the exception left them (for a bus or address error the access, the
// instruction, %sr and the pc; for the others %sr and the pc first).
constexpr char kException = 'X';
constexpr uint32_t kExceptionFrameWords = 7;
// A timed call: the beam position (VHPOSR) read just before the driver's last instructions
// (movem.l of every register, rts) and the one read by the first instruction after the return.
constexpr char kBeam = 'B';
// The end: records finished, digests that differed (longs).
constexpr char kEnd = 'E';
}  // namespace amiga_packet

// The digest of an outcome, as the driver computes it: over the longs of %d0-%d7/%a0-%a7, the
// status register's system byte (as a long, the byte in bits 15 to 8) and the area's words in
// pairs, sum += long, then weighted = rol(weighted + sum, 1).
struct AmigaDigest {
  uint32_t sum = 0;
  uint32_t weighted = 0;
};
AmigaDigest DigestOutcome(const uint32_t registers[16], uint16_t system_byte,
                          const std::vector<uint16_t>& area);

// The start-up, at the ROM's start: the reset's stack pointer and pc, then two longs the host
// fills, where the program lies in the ROM and how many longs it has, then the code.
constexpr uint32_t kStartupProgramOffset = 8;
constexpr uint32_t kStartupProgramLongs = 12;
constexpr uint32_t kStartupCodeOffset = 16;
std::string StartupSource();

// The display of a timed run, the same for every call (each sets its planes and data fetch):
// the window of a 320-pixel screen (640 in high resolution) of 256 lines, the other registers 0,
// bitplane DMA on. Nothing resets the bitplane pointers each frame (there is no copper list):
// they run through chip memory, which only the fetch's timing cares about.
const char* AmigaDisplayWindowSource();

// The driver's source (GNU assembler, -m68000, all in .data). Its labels the host uses:
// "start" (offset 0), "state", "area" (the call's area; %a0 is kAmigaWordsBeforeA0 words in),
// "stack_top" and "reports" (the exception reports).
std::string AmigaDriverSource();

#endif  // KORRIN_MACHINES_AMIGA_AMIGA_DRIVER_H
