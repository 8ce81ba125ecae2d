// The ROM image of our own that korrin-run starts the Amiga 500 from, in place of a Kickstart:
// it takes the machine from its reset to the engine's image, copied into chip memory at 0x1000
// and entered in supervisor mode with DMA off and interrupt levels up to 5 masked, and watches,
// from the CIA-B's level-6 interrupt every 20 ms, for the engine's frame record
// (korrin/frame_record.h). Then it sends over the serial port, big-endian:
//   the record's 16 bytes (its tag "KFRM" first), the frame's lines, "KEND";
//   the record's 16 bytes and "KBAD" for a record whose frame it cannot read;
//   "KTIM", the interrupted sr and pc, once the periods it was given have passed;
//   "KEXC", the vector's number and the 7 words above it, for any exception.
// The engine must leave the level-6 interrupt (INTENA's EXTER, CIA-B's timer A) alone and its
// mask below 6; from 0x800 to 0x813 is the run's: the record and the periods left.
#ifndef KORRIN_TOOLS_RUN_AMIGA_ROM_H
#define KORRIN_TOOLS_RUN_AMIGA_ROM_H

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kAmigaImageAddress = 0x1000;
constexpr int kAmigaPeriodsPerSecond = 50;

// The ROM's code as assembly text (GNU as, -m68000), which the bytes below are assembled from.
std::string AmigaRunRomSource();

// Pieces of it that the Amiga checks' start-up and driver and the unpackings' driver
// (machines/amiga) take too: from the reset, the machine made quiet (interrupts and DMA off, the
// overlay off); every exception vector from 2 on pointed at the reports from the label "reports"
// on, 8 bytes each; the serial port's senders, the routines send_long and send_byte; the report
// of an exception ("KEXC", fault), the halt it ends in and send_bytes (%d1 bytes from %a1); and
// the reports themselves, which go to fault.
const char* AmigaQuietMachineSource();
const char* AmigaVectorsToReportsSource();
const char* AmigaSerialSendersSource();
const char* AmigaFaultReportSource();
const char* AmigaReportsSource();

// The code's bytes, the three longs the run fills still 0.
std::vector<uint8_t> AmigaRunRomCode();

// The 512 KB ROM for an image (raw bytes for chip memory at 0x1000) and an allowance of 20 ms
// periods. False, saying why, when the image does not fit.
bool AmigaRunRom(const std::string& image, int periods, std::vector<uint8_t>* rom,
                 std::string* error);

#endif  // KORRIN_TOOLS_RUN_AMIGA_ROM_H
