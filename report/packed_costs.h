// What the packed scalers cost (korrin-scaler-pack, docs/packed-scalers.md): for each file the
// bytes of its table and of its layout's unpacker, the bytes the unpacker writes and the stack it
// takes, and its start-up cycles at zero wait states in the 68000 model, on the emulated Atari ST
// and on the emulated Amiga 500 with the display off and in each of its screen modes. Every
// unpacking it times is also checked to give the assembled file's bytes.
#ifndef KORRIN_REPORT_PACKED_COSTS_H
#define KORRIN_REPORT_PACKED_COSTS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "packed_table.h"
#include "scaler_files.h"
#include "unpack_program.h"

struct PackedFileCosts {
  ScalerKind kind = ScalerKind::kOpaque;
  ScalerLayout layout = ScalerLayout::kStandard;
  int unpacker_bytes = 0;  // the layout's unpacker and its templates
  int table_bytes = 0;
  int unpacked_bytes = 0;  // the routines and the jump table it writes
  PackedTable packed;      // the table, with what its bits are
  uint32_t stack_bytes = 0;
  uint64_t model_cycles = 0;         // zero wait states, from the 68000's instruction times
  uint64_t model_instructions = 0;   // the instructions it ran in the model,
  uint64_t model_bounded = 0;        // and those of them timed at the manual's largest
  long st_cycles = -1;               // the ST's clock cycles
  std::vector<long> amiga_cycles;    // the Amiga's, by screen mode (AmigaScreenModes())
};

// The unpackings the costs come from, on each machine: every file at kPackedBasesPerFile bases,
// the table of the second read from an odd address, its bytes sent back, file f's first at job
// f * kPackedBasesPerFile; on the Amiga each file once more in each screen mode with the display
// on. What the machines gave, job by job.
constexpr int kPackedBasesPerFile = 3;

struct PackedRuns {
  std::vector<MachineUnpackJob> st_jobs;
  std::vector<MachineUnpackResult> st;
  std::vector<MachineUnpackJob> amiga_jobs;
  std::vector<MachineUnpackResult> amiga;
};

// The costs of the four files, `files` being the assembled generated files (opaque and
// transparent, standard then fast) the unpackings are checked against: false, with what
// differs, when one does not give a file's bytes, its jump table or the model's facts.
bool MeasurePackedCosts(const std::vector<const LoadedScalerFile*>& files,
                        std::vector<PackedFileCosts>* costs, PackedRuns* runs,
                        std::string* error);

// docs/packed-scaler-costs.md.
void WritePackedCostsPage(std::FILE* out, const std::vector<PackedFileCosts>& costs);

#endif  // KORRIN_REPORT_PACKED_COSTS_H
