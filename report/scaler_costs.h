// The cost model of the report: what one jump-table entry costs when called through one of its
// stubs, measured by running it on the 68000 model.
#ifndef KORRIN_REPORT_SCALER_COSTS_H
#define KORRIN_REPORT_SCALER_COSTS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scaler_files.h"
#include "scaler_tables.h"

// The source bits a call is made with: colour (or source) bits in %d0, mask bits in %d3.
struct SourceBits {
  uint32_t colour;
  uint32_t mask;
};

// The fixed patterns of every row, the same for the model, the ST and the Amiga: every source bit
// 1, every source bit 0 (the transparent file under a mask of every bit 1), every mask bit 0.
constexpr SourceBits kAllOrBits = {~0u, ~0u};
constexpr SourceBits kAllAndBits = {0, ~0u};
constexpr SourceBits kAllSkippedBits = {~0u, 0};

// Bus cycles of a call: word reads (instruction fetches included) and word writes. Each takes 4
// clocks on the bus; a wait state or a DMA slot lengthens every one of them.
struct BusAccesses {
  int reads = 0;
  int writes = 0;
};

// Cycles of one entry and stub on the Atari ST (8 MHz, every bus access on a 4-cycle boundary),
// for the patterns of the report. -1 where a pattern does not apply or was not measured.
struct StCycles {
  int all_or = -1;
  int all_and = -1;
  int all_skipped = -1;
  int best = -1;   // the fewest over every pattern on the ST: EntryCost::st_best_bits
  int worst = -1;  // the most: EntryCost::st_worst_bits
  int at_best_bits = -1;   // the zero-wait extremes' patterns, EntryCost::best_bits and
  int at_worst_bits = -1;  // worst_bits, on the ST
};

struct EntryCost {
  ScalerKind kind;      // the file: its name is DescriptionOf(kind).name
  ScalerLayout layout = ScalerLayout::kStandard;  // the routines' layout
  int entry_height;
  int stub;             // 1 or 2
  int routine_height;
  int code_bytes;       // bytes of the routine the entry jumps to
  int words_written;    // words a call writes when every row is drawn
  // Cycles of the stub and the routine up to and including its rts; the caller's jsr is not
  // counted. -1 where a pattern does not apply (no skipped rows in the opaque file).
  int cycles_all_or;
  int cycles_all_and;
  int cycles_all_skipped;
  int cycles_best;   // over every source pattern
  int cycles_worst;  // over every source pattern
  SourceBits best_bits;   // a pattern that costs cycles_best
  SourceBits worst_bits;  // a pattern that costs cycles_worst
  SourceBits st_best_bits;   // the same on the ST's bus, whose extremes can fall on other
  SourceBits st_worst_bits;  // patterns: alignment adds its own cycles to some paths
  StCycles st_predicted;  // the ST's cycles as the bus model gives them for the path the
                          // 68000 CPU model ran (MeasureAllEntries)
  StCycles st;            // measured on the emulated ST (MeasureOnSt)
  BusAccesses bus_all_or;
  BusAccesses bus_all_and;
  BusAccesses bus_all_skipped;  // zero in the opaque file
  BusAccesses bus_worst;
};

struct FileSize {
  ScalerKind kind;
  ScalerLayout layout = ScalerLayout::kStandard;
  int routine_bytes;
  int table_bytes;
};

// One instruction of a call's path, as the 68000 model ran it, and its clocks on the ST's bus as
// the bus model gives them, from the stub's first instruction.
struct PathStep {
  uint32_t offset;  // in the file's code
  uint16_t opcode;
  bool taken;       // a conditional branch that was taken
  int st_start;
  int st_end;
};

// The OR and AND words every measured call draws with, in the model and on the ST alike: the
// cost does not depend on them, but the two judges must make the same calls.
constexpr uint32_t kMeasuredOrWord = 0x0000ffff;
constexpr uint32_t kMeasuredAndWord = 0;

// What one call cost.
struct CallCost {
  bool ok = false;
  std::string error;  // why not
  int cycles = 0;     // stub and routine, the caller's jsr not included
  int st_cycles = 0;  // the same path on the ST's bus: each instruction's bus cycles in order,
                      // every access on a 4-cycle boundary
  BusAccesses bus;
  int words_written = 0;
};

struct LoadedScalers;  // the file's code in a 68000 model, ready to call

// Reads and assembles a generated file and loads it into a fresh model; its rows are named by
// the layout its banner gives.
LoadedScalers* LoadScalers(const ScalerFileDescription& file, const std::string& path,
                           std::string* error);
void FreeScalers(LoadedScalers* scalers);

// Calls the entry of `entry_height` through stub 1 or 2 and counts the cycles of every
// instruction executed; with `path`, also lists them.
CallCost MeasureCall(LoadedScalers* scalers, int entry_height, int stub, SourceBits bits,
                     std::vector<PathStep>* path = nullptr);

// The file the scalers were loaded from, and the layout its rows are named by.
const LoadedScalerFile& LoadedFileOf(const LoadedScalers* scalers);
ScalerLayout LayoutOf(const LoadedScalers* scalers);

// Every entry through both stubs, with the patterns of EntryCost.
bool MeasureAllEntries(LoadedScalers* scalers, std::vector<EntryCost>* costs, FileSize* size,
                       std::string* error);

// Every call of the fast layout against the same call of the standard one, in every column at
// zero wait states and on the ST: "" when none costs more, else which do.
std::string FastCallsThatCostMore(const std::vector<EntryCost>& costs);

// The sums of both layouts side by side (a section of the Markdown report).
void WriteLayoutComparison(std::FILE* out, const std::vector<EntryCost>& costs,
                           const std::vector<FileSize>& sizes);

void WriteMarkdownReport(std::FILE* out, const std::vector<EntryCost>& costs,
                         const std::vector<FileSize>& sizes);
void WriteCsvReport(std::FILE* out, const std::vector<EntryCost>& costs);
void WriteSvgChart(std::FILE* out, const std::vector<EntryCost>& costs);

#endif  // KORRIN_REPORT_SCALER_COSTS_H
