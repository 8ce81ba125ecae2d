// The reading of a packed table, field by field as the 68000 unpacker reads it, compared with
// the model at every step.
#include "bit_stream.h"
#include "packed_rows.h"
#include "packed_table.h"
#include "scaler_readers.h"

namespace {

std::string Differs(const std::string& what, int read, int model) {
  return what + ": the table gives " + std::to_string(read) + ", the model " +
         std::to_string(model);
}

// The tests run in the order that makes each one possible: the size first, since the bytes at 0 to
// 3 are indexed next, and the check word last, once the length is known to be that of the vector.
std::string CheckHeader(const PackedTable& table) {
  const std::vector<uint8_t>& bytes = table.bytes;
  if (bytes.size() < kPackHeaderBytes + kPackCheckBytes || bytes.size() % 2 != 0) {
    return "no whole header and check word";
  }
  const int format = (table.kind == ScalerKind::kTransparent ? kPackTransparent : 0) |
                     (table.layout == ScalerLayout::kFast ? kPackFast : 0);
  if (bytes[0] != format || bytes[1] != 0) return Differs("format", bytes[0], format);
  // High byte first: bytes 0x01 and 0x2c give 1 * 256 + 44 = 300.
  const int length = bytes[2] << 8 | bytes[3];
  if (length != static_cast<int>(bytes.size())) {
    return Differs("length", length, static_cast<int>(bytes.size()));
  }
  if (!CheckWordFits(bytes)) return "the check word does not fit";
  return "";
}

// Takes the reader by reference and reads on from where the routine's marks ended; on success it
// stands at the next routine's first mark. The call must therefore come straight after those
// marks, once per routine in ascending order.
std::string CheckFastPlan(BitReader& bits, const PackedTable& table, int height,
                          const std::vector<ScaleRun>& runs) {
  const FastRoutinePlan plan = PlanFastRoutine(table.kind, height);
  const std::vector<int> segments = SegmentsOfItems(plan);
  const std::string where = std::string(DescriptionOf(table.kind).name) + " fast routine " +
                            std::to_string(height);
  int first = 0;
  int segment = 0;
  while (first < static_cast<int>(runs.size())) {
    // The field holds the runs less one, so a segment has at least one run and the loop moves
    // forward on every pass. With a width of 3, the values 0 to 7 stand for 1 to 8 runs.
    const int length = static_cast<int>(GetBits(bits, table.segment_bits)) + 1;
    // The short circuit matters: an opaque table has no pool bit, and reading one would shift
    // every later field.
    const bool pool = table.kind == ScalerKind::kTransparent && GetBits(bits, 1) != 0;
    // The count is tested before the index is used. A wrong length shows up here one pass later,
    // as a wrong start of the next segment.
    if (segment >= plan.segment_count || plan.segment_first_run[segment] != first) {
      return where + ": segment " + std::to_string(segment) + " starts at run " +
             std::to_string(first) + " in the table";
    }
    if (pool != plan.segment_pool[segment]) return where + ": the pool of a segment differs";
    for (int i : CarriedBranchesOf(plan, segments, segment)) {
      if ((GetBits(bits, 1) != 0) != plan.items[i].long_form) {
        return where + ": the form of the branch at offset " +
               std::to_string(plan.items[i].offset);
      }
    }
    first += length;
    ++segment;
  }
  // The last segment has no successor to expose its length, so the sum is compared too. With 10
  // runs cut as 4 and 6, a table giving 4 and 8 has the right starts, 0 and 4, but ends at 12.
  if (segment != plan.segment_count || first != plan.run_count) {
    return Differs(where + ": segments", segment, plan.segment_count);
  }
  return "";
}

}  // namespace

std::string CheckPackedTable(const PackedTable& table) {
  const std::string header = CheckHeader(table);
  if (!header.empty()) return header;
  const ScalerFileDescription& file = DescriptionOf(table.kind);
  const ScalerTable model = BuildScalerTable(table.kind);
  const RoutineSchedule schedule = RoutineScheduleOf(table.kind);
  // The reader stops short of the check word. The subtraction cannot wrap, because CheckHeader has
  // already refused a table too short for it.
  BitReader bits =
      StartBits(table.bytes, kPackHeaderBytes, table.bytes.size() - kPackCheckBytes);
  const int unpacked = static_cast<int>(GetBits(bits, 16));
  if (unpacked != table.unpacked_bytes) return Differs("unpacked bytes", unpacked, table.unpacked_bytes);
  const int last = static_cast<int>(GetBits(bits, 8));
  if (last != file.last_entry_height) return Differs("last entry height", last, file.last_entry_height);
  // Two bits hold 1 to 4 bands; the count must match before the loop indexes the schedule's bands.
  const int bands = static_cast<int>(GetBits(bits, 2)) + 1;
  if (bands != schedule.count) return Differs("bands", bands, schedule.count);
  for (int band = 0; band < bands; ++band) {
    const int from = static_cast<int>(GetBits(bits, 8));
    // Stored halved, so four bits reach the even steps from 0 to 30.
    const int step = 2 * static_cast<int>(GetBits(bits, 4));
    if (from != schedule.bands[band].from || step != schedule.bands[band].step) {
      return "band " + std::to_string(band) + " differs from the schedule";
    }
  }
  if (table.layout == ScalerLayout::kFast) {
    // The three bits could say 0 to 7, but only 1 to 6 pass. CheckFastPlan then reads with
    // table.segment_bits, which this test has tied to the width in the table.
    const int width = static_cast<int>(GetBits(bits, kPackSegmentWidthBits));
    if (width != table.segment_bits || width < 1 || width > 6) {
      return Differs("a segment's bits", width, table.segment_bits);
    }
  }
  for (int i = 0; i < model.routine_count; ++i) {
    const int height = model.routine_heights[i];
    std::vector<bool> marks;
    for (int word = 1; word < FormulaWordCount(height); ++word) {
      if (IsExactWord(height, word)) marks.push_back(GetBits(bits, 1) != 0);
    }
    if (bits.overrun) return "the bits end before the table is read";
    const std::vector<ScaleRun> runs = RunsFromFormula(height, marks);
    std::vector<ScaleRun> walk = ScaleRunsOf(height);
    bool same = runs.size() == walk.size();
    for (std::size_t r = 0; same && r < runs.size(); ++r) {
      // The length is compared only for a run that continues; for the others a difference in it is
      // accepted.
      same = runs[r].bit == walk[r].bit && runs[r].write_count == walk[r].write_count &&
             runs[r].continues == walk[r].continues &&
             (!runs[r].continues || runs[r].length == walk[r].length);
    }
    if (!same) return std::string(file.name) + " routine " + std::to_string(height) +
                      ": the runs from the table are not the walk's";
    if (table.layout == ScalerLayout::kFast) {
      const std::string plan = CheckFastPlan(bits, table, height, runs);
      if (!plan.empty()) return plan;
    }
  }
  // Every entry: the routine the schedule gives, the stubs its height and clip shift give, in
  // the forms the unpacker writes.
  for (int i = 0; i < model.entry_count; ++i) {
    const TableEntry& entry = model.entries[i];
    const SecondStubForm form = entry.second.form;
    if (form != SecondStubForm::kNone && form != SecondStubForm::kShiftRight &&
        form != SecondStubForm::kSwapRotateLeft && form != SecondStubForm::kShiftBothRight) {
      return std::string(file.name) + " entry " + std::to_string(entry.entry_height) +
             ": a second stub the unpacker does not write";
    }
    const int c = FormulaClipShift(entry.routine_height);
    const TableEntry rebuilt = EntryOf(table.kind, entry.routine_height, c);
    // The stubs are rebuilt from the model's own routine height, so the schedule's choice of
    // routine needs its own comparison here.
    if (entry.routine_height != RoutineOfEntry(table.kind, entry.entry_height) ||
        rebuilt.first.advances != entry.first.advances ||
        rebuilt.first.advance_bytes != entry.first.advance_bytes ||
        rebuilt.second.form != entry.second.form ||
        rebuilt.second.immediate != entry.second.immediate) {
      return std::string(file.name) + " entry " + std::to_string(entry.entry_height) +
             ": the stubs from the formula's clip shift are not the model's";
    }
  }
  // The last routine's plan bits are read after the loop's own overrun test, so only this one
  // catches a table that ends within them.
  if (bits.overrun) return "the bits end before the table is read";
  const std::size_t used = bits.position;
  const std::size_t bits_end = table.bytes.size() - kPackCheckBytes;
  // One unread byte is allowed, the fill that makes the length even: in a table of 20 bytes the
  // bits end at 18, and the reader must stand at 17 or 18.
  if (used != bits_end && used + 1 != bits_end) {
    return Differs("bytes read", static_cast<int>(used), static_cast<int>(bits_end));
  }
  return "";
}
