/*
 * Unpacks the four generated scaler files from their packed form in a 68000 model and on an
 * emulated Atari ST and Amiga 500, holds the results against the assembled files, and prints the
 * figures as a Markdown page. MeasurePackedCosts fills one record per file from the model, then
 * builds a job list per machine and picks the cycles out of the results by position. File order
 * carries meaning throughout: opaque then transparent, standard layout before fast.
 * WritePackedCostsPage reads the records in pairs in that order, and needs them from a measurement
 * that returned true.
 */
#include "packed_costs.h"

#include "amiga_bus.h"
#include "amiga_unpack.h"
#include "frame_budget.h"
#include "packed_scalers.h"
#include "st_unpack.h"

namespace {

// Where a file's three unpackings go on each machine (the second one's table read from an odd
// address): a long-aligned base, one only word-aligned, one 6 bytes on.
uint32_t BaseOf(uint32_t region, int i) { return region + static_cast<uint32_t>(i) * 0x8002; }

std::string NameOf(ScalerKind kind, ScalerLayout layout) {
  return std::string(DescriptionOf(kind).name) + " " + DescriptionOf(layout).name;
}

// Lists the jobs file by file, so file f at base i is job f * kPackedBasesPerFile + i, and
// MeasurePackedCosts finds the cycles by that sum. File 2 at base 1 is job 7.
std::vector<MachineUnpackJob> JobsOf(const std::vector<const LoadedScalerFile*>& files,
                                     uint32_t first_region, uint32_t region_bytes) {
  std::vector<MachineUnpackJob> jobs;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (int i = 0; i < kPackedBasesPerFile; ++i) {
      MachineUnpackJob job;
      job.kind = files[f]->file->kind;
      // The layout comes from the file's position, not from the file itself, so a list in another
      // order would get wrong layouts.
      job.layout = f < 2 ? ScalerLayout::kStandard : ScalerLayout::kFast;
      // With the ST's arguments, file 1 at i = 2 goes to 0x20000 + 0x20000 + 0x10004 = 0x50004.
      job.base = BaseOf(first_region + static_cast<uint32_t>(f) * region_bytes, i);
      job.odd_table = i == 1;
      jobs.push_back(job);
    }
  }
  return jobs;
}

// "" when every job gave its file's bytes (where they came back) and jump table.
std::string CheckJobs(const char* machine, const std::vector<const LoadedScalerFile*>& files,
                      const std::vector<MachineUnpackJob>& jobs,
                      const std::vector<MachineUnpackResult>& results) {
  // Results are matched to jobs by index below, so a shorter list would be read past its end.
  if (results.size() != jobs.size()) return std::string(machine) + ": results missing";
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const MachineUnpackJob& job = jobs[i];
    // The file is worked out from kind and layout rather than from the job's index, because the
    // Amiga's list goes on after the bases with one job per file and screen mode. A transparent
    // fast job gives 1 + 2 = 3, the last file.
    const LoadedScalerFile& file =
        *files[(job.kind == ScalerKind::kOpaque ? 0u : 1u) +
               (job.layout == ScalerLayout::kFast ? 2u : 0u)];
    const std::string where = std::string(machine) + ", " + NameOf(job.kind, job.layout) +
                              " at " + std::to_string(job.base) + ": ";
    // The result holds an absolute address and file.table an offset: an offset of 0x1200 unpacked
    // at 0x20000 must give 0x21200.
    if (results[i].jump_table != job.base + file.table) {
      return where + "the jump table at " + std::to_string(results[i].jump_table);
    }
    // Jobs that ask for no bytes back are held to their jump table alone.
    if (job.code_back && results[i].code != file.code.data) {
      return where + "the bytes are not the assembled file's";
    }
  }
  return "";
}

// 1,234,567: the report's large numbers with their thousands marked.
std::string Grouped(long value) {
  std::string digits = std::to_string(value);
  // Works from the right, so a comma put in does not move the places still to come: 1234567 gets
  // one at 4, then one at 1. Stopping before 0 keeps 123 free of a leading comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// "616,374 (77.0 ms)" at a clock of `hz`.
std::string CyclesAndTime(long cycles, int hz) {
  char time[32];
  // The cycles become a double before the multiplication by 1000, which a 32-bit long could not
  // hold beyond about 2.1 million cycles. At 8,000,000 Hz, 616374 cycles are 77.047 ms, printed as
  // 77.0.
  std::snprintf(time, sizeof time, " (%.1f ms)", static_cast<double>(cycles) * 1000.0 / hz);
  return Grouped(cycles) + time;
}

}  // namespace

// Stops at the first failure. By then *costs may hold some of the files, or all four without their
// machine cycles, so it is meaningful only after true.
bool MeasurePackedCosts(const std::vector<const LoadedScalerFile*>& files,
                        std::vector<PackedFileCosts>* costs, PackedRuns* runs,
                        std::string* error) {
  costs->clear();
  // CheckJobs indexes the files up to 3 and the layout is taken from the position, so any other
  // count is refused before work starts.
  if (files.size() != 4) {
    *error = "the four generated files are needed";
    return false;
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    PackedFileCosts cost;
    cost.kind = files[f]->file->kind;
    cost.layout = f < 2 ? ScalerLayout::kStandard : ScalerLayout::kFast;
    const PackedImage& image = PackedImageOf(cost.kind, cost.layout);
    const std::string name = NameOf(cost.kind, cost.layout);
    if (!image.ok) {
      *error = name + ": " + image.error;
      return false;
    }
    cost.unpacker_bytes = image.unpacker_bytes;
    cost.table_bytes = static_cast<int>(image.packed.bytes.size());
    cost.unpacked_bytes = image.packed.unpacked_bytes;
    cost.packed = image.packed;
    UnpackMachine machine;
    if (!OpenUnpackMachine(image, &machine, error)) return false;
    UnpackOptions timed;
    timed.timed = true;
    const UnpackOutcome outcome = RunUnpacker(&machine, 0x10000, timed);
    // The outcome is a value of its own, so the machine can be closed before the checks, and the
    // failing return below leaves none open.
    CloseUnpackMachine(&machine);
    // An untimed instruction fails the file even when its bytes are right, because the cycle count
    // would lack that instruction's time. The message puts a run that did not return first, then
    // the untimed instruction; wrong bytes and a wrong jump table share the last wording.
    if (!outcome.returned || !outcome.untimed.empty() || outcome.code != files[f]->code.data ||
        outcome.jump_table != 0x10000 + files[f]->table) {
      *error = name + " in the 68000 model: " +
               (outcome.returned ? outcome.untimed.empty() ? "not the assembled file's bytes"
                                                           : "an untimed " + outcome.untimed
                                 : outcome.fault);
      return false;
    }
    cost.stack_bytes = outcome.stack_bytes;
    cost.model_cycles = outcome.cycles;
    cost.model_instructions = outcome.instructions;
    cost.model_bounded = outcome.bounded;
    costs->push_back(cost);
  }

  runs->st_jobs = JobsOf(files, 0x20000, 0x20000);
  // The Amiga's regions lie closer together than the ST's: file 3 gets 0x58000, 0x60002 and
  // 0x68004. A region's third base is 0x7FFC bytes below the next region, which bounds what fits
  // there without overlap.
  runs->amiga_jobs = JobsOf(files, 0x10000, 0x18000);
  const std::size_t modes = AmigaScreenModes().size();
  // The jobs already listed supply the figures for mode 0, so the added ones start at mode 1.
  for (std::size_t mode = 1; mode < modes; ++mode) {
    for (std::size_t f = 0; f < files.size(); ++f) {
      // Takes kind and layout from the file's first job. It has to be a copy, since push_back may
      // move the list's elements.
      MachineUnpackJob job = runs->amiga_jobs[f * kPackedBasesPerFile];
      job.base = 0x70000;
      job.odd_table = false;
      job.display = static_cast<int>(mode);
      job.code_back = false;
      runs->amiga_jobs.push_back(job);
    }
  }
  // The Amiga's jobs run only once the ST's have succeeded.
  if (!UnpackOnSt(runs->st_jobs, &runs->st, error) ||
      !UnpackOnAmiga(runs->amiga_jobs, &runs->amiga, error)) {
    return false;
  }
  *error = CheckJobs("the Atari ST", files, runs->st_jobs, runs->st);
  // An empty string means no mismatch, so a finding on the ST is kept rather than overwritten, and
  // *error ends up empty on success.
  if (error->empty()) *error = CheckJobs("the Amiga 500", files, runs->amiga_jobs, runs->amiga);
  if (!error->empty()) return false;
  for (std::size_t f = 0; f < files.size(); ++f) {
    PackedFileCosts& cost = (*costs)[f];
    // The cycles reported are those of the first base; the other two bases count here for the
    // checks alone.
    cost.st_cycles = runs->st[f * kPackedBasesPerFile].cycles;
    cost.amiga_cycles.push_back(runs->amiga[f * kPackedBasesPerFile].cycles);
    for (std::size_t mode = 1; mode < modes; ++mode) {
      // After the twelve jobs at the three bases come four per mode, so mode 2 of file 1 is job 12
      // + 4 + 1 = 17. Appending in mode order makes amiga_cycles[m] the figure for mode m.
      cost.amiga_cycles.push_back(
          runs->amiga[files.size() * kPackedBasesPerFile + (mode - 1) * files.size() + f].cycles);
    }
  }
  return true;
}

void WritePackedCostsPage(std::FILE* out, const std::vector<PackedFileCosts>& costs) {
  const std::vector<AmigaDisplay>& modes = AmigaScreenModes();
  std::fprintf(out,
               "# What the packed scalers cost\n\n"
               "An engine built with the scalers packed ([the scalers packed](packed-scalers.md))\n"
               "links a layout's unpacker and a table of each file instead of the code, and the\n"
               "unpacker writes the code into memory at start-up. Written by the report\n"
               "(`cmake --workflow --preset report`) from this build's tables and unpackers; each\n"
               "unpacking it times was checked to give the assembled file's bytes.\n\n"
               "## Bytes\n\n"
               "| layout | unpacker | opaque table | transparent table | unpacker and both tables "
               "| code it writes, opaque | transparent | stack |\n"
               "|---|---:|---:|---:|---:|---:|---:|---:|\n");
  // Testing pair + 1 keeps the second index in range; an unpaired last record would be left out of
  // the table.
  for (std::size_t pair = 0; pair + 1 < costs.size(); pair += 2) {
    const PackedFileCosts& opaque = costs[pair];
    const PackedFileCosts& transparent = costs[pair + 1];
    const uint32_t stack = opaque.stack_bytes > transparent.stack_bytes ? opaque.stack_bytes
                                                                        : transparent.stack_bytes;
    // The unpacker is added once, from the opaque record, because both files of a layout use the
    // same one: 1,000 bytes with tables of 300 and 400 make 1,700.
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s | %s |\n",
                 DescriptionOf(opaque.layout).name, Grouped(opaque.unpacker_bytes).c_str(),
                 Grouped(opaque.table_bytes).c_str(), Grouped(transparent.table_bytes).c_str(),
                 Grouped(opaque.unpacker_bytes + opaque.table_bytes + transparent.table_bytes)
                     .c_str(),
                 Grouped(opaque.unpacked_bytes).c_str(),
                 Grouped(transparent.unpacked_bytes).c_str(), Grouped(static_cast<long>(stack)).c_str());
  }
  std::fprintf(out,
               "\nThe stack is the most the unpacker takes below `%%sp`, for either file.\n\n"
               "## What the tables carry\n\n"
               "The bits of each table that the unpacker reads, by what they say: the sizes and "
               "the routine\nschedule; one mark for each word where the row formula meets a whole "
               "number, set where the\nwalk gives one row less there (a fact of the walk that no "
               "formula gives); and, in the fast\nlayout, the plan's decisions (where segments "
               "are cut, the pools, the branch forms the segments\ndo not settle). The unpacker "
               "computes everything else: every row, run, instruction and stub.\n\n"
               "| file | table bytes | bits read | sizes and schedule | marks | of them set | "
               "plan's decisions |\n"
               "|---|---:|---:|---:|---:|---:|---:|\n");
  for (const PackedFileCosts& cost : costs) {
    std::fprintf(out, "| %s, %s | %s | %s | %s | %s | %s | %s |\n",
                 DescriptionOf(cost.kind).name, DescriptionOf(cost.layout).name,
                 Grouped(cost.table_bytes).c_str(), Grouped(cost.packed.bit_count).c_str(),
                 Grouped(cost.packed.schedule_bits).c_str(),
                 Grouped(cost.packed.mark_bits).c_str(), Grouped(cost.packed.marks_set).c_str(),
                 Grouped(cost.packed.plan_bits).c_str());
  }
  // This text ends inside the next table's heading row, so no newline may follow it until the
  // screen modes have added their columns.
  std::fprintf(out,
               "\nThe rest of a table's bytes are its format and length (%d bytes) before the "
               "bits, the zero bits\nthat fill them to an even length, and the check word (%d "
               "bytes) after them.\n\n"
               "## Start-up\n\n"
               "Cycles of one call of the unpacker and its time at the machine's clock; a pair is "
               "both files of\na layout unpacked one after the other.\n\n"
               "| file | 68000 model, zero wait | Atari ST |",
               kPackHeaderBytes, kPackCheckBytes);
  for (const AmigaDisplay& mode : modes) std::fprintf(out, " Amiga 500, %s |", mode.name);
  // Three cells for the fixed columns, then one per mode. The count has to match the heading's, or
  // Markdown does not read the lines as a table.
  std::fprintf(out, "\n|---|---:|---:|");
  for (std::size_t m = 0; m < modes.size(); ++m) std::fprintf(out, "---:|");
  std::fprintf(out, "\n");
  // With b null the row is one file's. Otherwise b's figures are added to a's, so a pair's row is
  // the sum of two separate runs, not a measurement of its own.
  const auto row = [&](const std::string& name, const PackedFileCosts& a,
                       const PackedFileCosts* b) {
    std::fprintf(out, "| %s | %s | %s |", name.c_str(),
                 CyclesAndTime(static_cast<long>(a.model_cycles + (b ? b->model_cycles : 0)),
                               kClockHz)
                     .c_str(),
                 CyclesAndTime(a.st_cycles + (b ? b->st_cycles : 0), kClockHz).c_str());
    // Each record needs an entry for every mode here. These times use the Amiga's own clock, the
    // two columns before them kClockHz.
    for (std::size_t m = 0; m < modes.size(); ++m) {
      const long cycles = a.amiga_cycles[m] + (b ? b->amiga_cycles[m] : 0);
      std::fprintf(out, " %s |", CyclesAndTime(cycles, kAmigaCpuHz).c_str());
    }
    std::fprintf(out, "\n");
  };
  for (std::size_t pair = 0; pair + 1 < costs.size(); pair += 2) {
    const char* layout = DescriptionOf(costs[pair].layout).name;
    row(std::string("opaque, ") + layout, costs[pair], nullptr);
    row(std::string("transparent, ") + layout, costs[pair + 1], nullptr);
    row(std::string("the ") + layout + " pair", costs[pair], &costs[pair + 1]);
  }
  std::fprintf(out,
               "\nHow each figure is counted:\n\n"
               "- *68000 model*: every instruction the unpacker ran, from its first to its rts, "
               "timed from the\n  MC68000's instruction times at zero wait states; the time at "
               "%d MHz. It is an upper bound:\n  the instructions whose time depends on their "
               "operands (divu, mulu, a shift by a count in a\n  register, a bit operation on a "
               "data register, scc) are timed at the manual's largest:\n  ",
               kClockHz / 1000000);
  for (std::size_t pair = 0; pair + 1 < costs.size(); pair += 2) {
    const PackedFileCosts& opaque = costs[pair];
    const PackedFileCosts& transparent = costs[pair + 1];
    // Continues the bullet's sentence, so no newline is printed. With four records, pair 2 tests 5
    // < 4 and gets " and "; with six it would get a comma, and pair 4 the " and ".
    std::fprintf(out, "%s%s of the %s pair's %s%s",
                 pair == 0 ? "" : pair + 3 < costs.size() ? ", " : " and ",
                 Grouped(static_cast<long>(opaque.model_bounded + transparent.model_bounded))
                     .c_str(),
                 DescriptionOf(opaque.layout).name,
                 Grouped(static_cast<long>(opaque.model_instructions +
                                           transparent.model_instructions))
                     .c_str(),
                 pair == 0 ? " instructions" : "");
  }
  // The full stop closes the sentence built by the loop. The ST's clock is divided as an integer
  // for %d, the Amiga's by a double for %.2f.
  std::fprintf(out,
               ".\n"
               "- *Atari ST*: Hatari's cycle-exact ST (every bus access on a 4-cycle boundary), "
               "its clock cycles\n  from the unpacker's first instruction to the one after its "
               "rts; the time at %d MHz.\n"
               "- *Amiga 500*: FS-UAE's cycle-exact PAL A500, the code and the tables in chip "
               "memory, which the\n  CPU shares with the display: CIA-A's timers count the E "
               "clock (a tenth of the 68000's\n  clock) from the call to its return, started on "
               "a line of the frame, less an empty call's,\n  times ten; the time at %.2f MHz. "
               "With the display on, its planes are fetched in its\n  window (320 pixels wide, "
               "640 in high resolution, 256 lines) every frame.\n",
               kClockHz / 1000000, kAmigaCpuHz / 1000000.0);
}
