// Unpackings on an emulated machine: a program of our own that runs a list of jobs, each calling
// the unpacker of one file's packed table (as korrin-scaler-pack writes both) with the table read
// from an address of the job's, odd ones among them, and memory at a base of its own; the
// machine gives back what each call returned, its cycles and the bytes it wrote. The program is
// the same on every machine but for how it times a call and how its results come back: the ST's
// debugger reads them from memory (st_unpack.h), the Amiga sends them over its serial port
// (amiga_unpack.h).
//
// The program's image, position independent, as loaded at the machine's address:
//   the driver (the machine's own source, with the labels below), its stack;
//   the job records, at the driver's label "jobs": their count (long), then kJobBytes each;
//   each file's unpacker and table, assembled together as the 68000 model runs them;
//   room for the tables that a job reads from an odd address.
#ifndef KORRIN_MACHINES_COMMON_UNPACK_PROGRAM_H
#define KORRIN_MACHINES_COMMON_UNPACK_PROGRAM_H

#include <cstdint>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "scaler_layout.h"
#include "scaler_tables.h"

struct MachineUnpackJob {
  ScalerKind kind = ScalerKind::kOpaque;
  ScalerLayout layout = ScalerLayout::kStandard;
  uint32_t base = 0;       // where the code goes: even, outside the image
  bool odd_table = false;  // the table copied to an odd address first, and read from there
  int display = 0;         // the Amiga: the screen mode it runs with (amiga_unpack.h)
  bool code_back = true;   // its bytes come back
};

struct MachineUnpackResult {
  uint32_t jump_table = 0;    // %a0 on return
  long cycles = -1;           // from the unpacker's first instruction to the end of its rts
  std::vector<uint8_t> code;  // the file's unpacked bytes from the base, when they come back
};

// One job record, filled by the host (but for the results) and read by the driver.
namespace unpack_job {
constexpr uint32_t kEntry = 0;      // long: the unpacker's address
constexpr uint32_t kTable = 4;      // long: the table's address in the image
constexpr uint32_t kCopyTo = 8;     // long: where it is copied and read from, 0 for in place
constexpr uint32_t kLength = 12;    // long: the table's bytes
constexpr uint32_t kBase = 16;      // long
constexpr uint32_t kDisplay = 20;   // the Amiga: BPLCON0 (word), DDFSTRT and DDFSTOP (bytes)
constexpr uint32_t kJumpTable = 24; // long, the driver's: %a0 on return
constexpr uint32_t kCycles = 28;    // long, the driver's: the call's time, in the machine's unit
constexpr uint32_t kCodeBack = 32;  // long: the bytes from the base that come back, 0 for none
constexpr uint32_t kMemory = 36;    // long: the bytes of memory at the base, the table's unpacked
constexpr uint32_t kBytes = 40;
}  // namespace unpack_job

// `source` with its line {JOB_TABLE} made the lines every driver's job starts with (the job's
// record at %a4: its table, copied first where the job reads it from, in %a0, its base in %a1,
// the bytes of memory there in %d1; changes %d0), and the record's offsets filled in ({J_ENTRY},
// ..., {J_BYTES}; FillInTemplate).
std::string WithJobOffsets(const std::string& source);

// The image of a driver and its jobs, and where things lie in it.
struct UnpackProgram {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> image;
  AssembledCode driver;
  uint32_t address = 0;      // where the machine loads it
  uint32_t jobs = 0;         // offset of the job count; the records follow it
  std::vector<uint32_t> entries;  // every unpacker's address, once each
};

// The program of `driver_source` (its labels "start" at 0 and "jobs" last) with the jobs, for a
// machine that loads it at `address`; every file's unpacker and table go in, whether or not a job
// needs them. `display_words` fills each job's kDisplay (the Amiga's; 0 elsewhere).
UnpackProgram BuildUnpackProgram(const std::string& driver_source, uint32_t address,
                                 const std::vector<MachineUnpackJob>& jobs,
                                 const std::vector<uint32_t>& display_words = {});

// Each job's jump table and time from the job records as the machine left them (`records`: the
// count and the records, as in the image).
std::vector<MachineUnpackResult> ReadJobRecords(const std::vector<uint8_t>& records);

// The bytes a file unpacks into.
uint32_t UnpackedBytesOf(ScalerKind kind, ScalerLayout layout);

#endif  // KORRIN_MACHINES_COMMON_UNPACK_PROGRAM_H
