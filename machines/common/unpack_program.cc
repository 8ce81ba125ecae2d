/*
 * Builds the image in one pass, front to back: the assembled driver, zeroed job records, the four
 * packed files, then room for an odd table. The records come last of all, because they hold
 * addresses that are known only once the files are placed, and because a job's base is checked
 * against the finished image's end. A failure returns early with ok still false and the image
 * perhaps half built. After the run, ReadJobRecords takes the driver's results from the same
 * record layout.
 */
#include "unpack_program.h"

#include <algorithm>

#include "driver_source.h"
#include "memory_image.h"
#include "packed_scalers.h"

namespace {

// Room for a table read from an odd address: the longest table, and the odd byte.
constexpr uint32_t kOddTableRoom = 1024;

}  // namespace

std::string WithJobOffsets(const std::string& source) {
  std::string text = source;
  const std::size_t at = text.find("{JOB_TABLE}");
  if (at != std::string::npos) {
    // This goes in before FillInTemplate runs, since the new lines bring {J_...} names of their
    // own. The move to %d0 sets the flags that beq tests, so a zero copy address skips the copy.
    // dbra runs its loop once more than its counter says, hence the subq, and the copy leaves %a0
    // past the table, hence its reload from %d0.
    text.replace(at, 11,
                 "\tmovea.l\t{J_TABLE}(%a4),%a0\n"
                 "\tmove.l\t{J_COPY_TO}(%a4),%d0\n"
                 "\tbeq.s\tin_place\n"
                 "\tmovea.l\t%d0,%a1\n"
                 "\tmove.l\t{J_LENGTH}(%a4),%d1\n"
                 "\tsubq.w\t#1,%d1\n"
                 "copy:\n"
                 "\tmove.b\t(%a0)+,(%a1)+\n"
                 "\tdbra\t%d1,copy\n"
                 "\tmovea.l\t%d0,%a0\n"
                 "in_place:\n"
                 "\tmovea.l\t{J_BASE}(%a4),%a1\n"
                 "\tmove.l\t{J_MEMORY}(%a4),%d1\n");
  }
  return FillInTemplate(text, {{"J_ENTRY", unpack_job::kEntry},
                                 {"J_TABLE", unpack_job::kTable},
                                 {"J_COPY_TO", unpack_job::kCopyTo},
                                 {"J_LENGTH", unpack_job::kLength},
                                 {"J_BASE", unpack_job::kBase},
                                 {"J_DISPLAY", unpack_job::kDisplay},
                                 {"J_JUMP_TABLE", unpack_job::kJumpTable},
                                 {"J_CYCLES", unpack_job::kCycles},
                                 {"J_CODE_BACK", unpack_job::kCodeBack},
                                 {"J_MEMORY", unpack_job::kMemory},
                                 {"J_BYTES", unpack_job::kBytes}});
}

// Does not look at the packed image's ok; BuildUnpackProgram calls it only after all four have
// passed that test.
uint32_t UnpackedBytesOf(ScalerKind kind, ScalerLayout layout) {
  return static_cast<uint32_t>(PackedImageOf(kind, layout).packed.unpacked_bytes);
}

UnpackProgram BuildUnpackProgram(const std::string& driver_source, uint32_t address,
                                 const std::vector<MachineUnpackJob>& jobs,
                                 const std::vector<uint32_t>& display_words) {
  UnpackProgram program;
  program.address = address;
  if (!AssembleText(ConfiguredToolPaths(), WithJobOffsets(driver_source), &program.driver,
                    &program.error, "unpack_driver.s")) {
    return program;
  }
  const auto jobs_label = program.driver.symbols.find("jobs");
  // The driver's last four bytes must be the long at jobs: the count is written over it, and the
  // records are appended straight after it.
  if (jobs_label == program.driver.symbols.end() ||
      jobs_label->second + 4 != program.driver.data.size() || jobs_label->second % 4 != 0) {
    program.error = "the driver does not end in its label jobs, on a long boundary";
    return program;
  }
  program.jobs = jobs_label->second;
  std::vector<uint8_t>& image = program.image;
  image = program.driver.data;
  // The zeros matter: fields that are not written below, such as kCodeBack for a job whose bytes
  // stay there, read as 0.
  image.resize(program.jobs + 4 + unpack_job::kBytes * jobs.size(), 0);
  PutLong(&image, program.jobs, static_cast<uint32_t>(jobs.size()));

  // Every file's unpacker and table, and where they landed.
  struct Placed {
    uint32_t entry;
    uint32_t table;
    uint32_t length;
  };
  Placed placed[2][2] = {};
  // The low bit of file picks the kind and the high bit the layout: 2 is opaque and fast, kept in
  // placed[0][1].
  for (int file = 0; file < 4; ++file) {
    const ScalerKind kind = file % 2 == 0 ? ScalerKind::kOpaque : ScalerKind::kTransparent;
    const ScalerLayout layout = file < 2 ? ScalerLayout::kStandard : ScalerLayout::kFast;
    const PackedImage& packed = PackedImageOf(kind, layout);
    if (!packed.ok) {
      program.error = std::string(DescriptionOf(kind).name) + " " + DescriptionOf(layout).name +
                      ": " + packed.error;
      return program;
    }
    const uint32_t at = AlignToLong(static_cast<uint32_t>(image.size()));
    image.resize(at);
    image.insert(image.end(), packed.code.data.begin(), packed.code.data.end());
    Placed& place = placed[file % 2][file / 2];
    // Offsets within the assembled piece become addresses in the machine's memory, which is what
    // the job records hold.
    place = {address + at + packed.unpacker, address + at + packed.table,
             static_cast<uint32_t>(packed.packed.bytes.size())};
    if (std::find(program.entries.begin(), program.entries.end(), place.entry) ==
        program.entries.end()) {
      program.entries.push_back(place.entry);
    }
  }
  // With 1001 bytes so far, the room starts at 1004 and the table at 1005, which leaves 1023 bytes
  // for it. The address is odd in memory only if the image loads at an even one.
  const uint32_t odd_table = AlignToLong(static_cast<uint32_t>(image.size())) + 1;
  image.resize(odd_table - 1 + kOddTableRoom, 0);

  const uint32_t image_end = address + static_cast<uint32_t>(image.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const MachineUnpackJob& job = jobs[i];
    const Placed& place = placed[job.kind == ScalerKind::kOpaque ? 0 : 1]
                                [job.layout == ScalerLayout::kFast ? 1 : 0];
    const uint32_t end = job.base + UnpackedBytesOf(job.kind, job.layout);
    // Both ranges exclude their end, so code may stop exactly where the image starts or begin
    // exactly where it ends. A partial overlap is refused too: unpacking there would overwrite the
    // driver, the records or a table.
    if (job.base % 2 != 0 || (job.base < image_end && end > address)) {
      program.error = "job " + std::to_string(i) + ": its base is odd or inside the image";
      return program;
    }
    const uint32_t at = program.jobs + 4 + unpack_job::kBytes * static_cast<uint32_t>(i);
    PutLong(&image, at + unpack_job::kEntry, place.entry);
    PutLong(&image, at + unpack_job::kTable, place.table);
    // All odd-table jobs share the one room, each copying its own table over the last; 0 is what
    // the driver's beq takes as in place.
    PutLong(&image, at + unpack_job::kCopyTo, job.odd_table ? address + odd_table : 0);
    PutLong(&image, at + unpack_job::kLength, place.length);
    PutLong(&image, at + unpack_job::kBase, job.base);
    PutLong(&image, at + unpack_job::kMemory, UnpackedBytesOf(job.kind, job.layout));
    if (job.code_back) {
      PutLong(&image, at + unpack_job::kCodeBack, UnpackedBytesOf(job.kind, job.layout));
    }
    // Jobs beyond the end of display_words keep 0.
    if (i < display_words.size()) PutLong(&image, at + unpack_job::kDisplay, display_words[i]);
  }
  program.ok = true;
  return program;
}

std::vector<MachineUnpackResult> ReadJobRecords(const std::vector<uint8_t>& records) {
  std::vector<MachineUnpackResult> results;
  if (records.size() < 4) return results;
  const uint32_t count = GetLong(records, 0);
  // Stops at the last whole record, whatever the count claims: a count of 3 in 90 bytes gives 2
  // results, as two records end at 84 and a third would need 124. Callers must therefore compare
  // the number of results with their jobs.
  for (uint32_t i = 0; i < count && 4 + unpack_job::kBytes * (i + 1) <= records.size(); ++i) {
    const uint32_t at = 4 + unpack_job::kBytes * i;
    MachineUnpackResult result;
    result.jump_table = GetLong(records, at + unpack_job::kJumpTable);
    result.cycles = static_cast<long>(GetLong(records, at + unpack_job::kCycles));
    results.push_back(result);
  }
  return results;
}
