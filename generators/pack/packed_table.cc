/*
 * Packs one scaler file into a bit stream between a header and a check word. PackScalerFile adds
 * up the routine sizes, writes the schedule, and then for each routine the marks of its exact
 * words and, in the fast layout, the plan's decisions. MarksOf compares the scale walk with the
 * formula of packed_rows, so a routine the formula cannot reproduce stops the packing with a
 * message. The order of the PutBits calls is the table's format: whatever reads the table must
 * take the fields in the same order and widths.
 */
#include "packed_table.h"

#include "bit_stream.h"
#include "packed_rows.h"
#include "scaler_readers.h"

namespace {

bool IsFast(const PackedTable& table) { return table.layout == ScalerLayout::kFast; }

int BitsWritten(const BitWriter& bits) {
  // Three bytes with 3 bits used in the last make 24 - 5 = 19. An empty writer has used_bits 0 and
  // would otherwise count as -8.
  return static_cast<int>(8 * bits.bytes.size()) - (bits.bytes.empty() ? 0 : 8 - bits.used_bits);
}

std::string Where(ScalerKind kind, int routine_height) {
  return std::string(DescriptionOf(kind).name) + " routine " + std::to_string(routine_height);
}

// The marks of a routine's exact words, from the walk; "" or why the formula cannot give the
// walk's rows.
std::string MarksOf(ScalerKind kind, int routine_height, std::vector<bool>* marks) {
  const std::vector<ScaleRun> runs = ScaleRunsOf(routine_height);
  // Up to VIEW_ROWS the formula's shift is 0 by definition, so only taller routines are compared
  // here; the rows below are checked at any height.
  if (routine_height > VIEW_ROWS &&
      ClipShift(routine_height) != FormulaClipShift(routine_height)) {
    return Where(kind, routine_height) + ": the clip shift is not the formula's";
  }
  int word = 0;
  for (const ScaleRun& run : runs) {
    // `word` runs on across the runs, since the formula numbers words from the start of the
    // routine.
    for (int k = 0; k < run.write_count; ++k, ++word) {
      const int formula = FormulaRow(routine_height, word);
      if (IsExactWord(routine_height, word)) {
        // With formula row 12 at an exact word, a walk row of 12 gives mark 0 and 11 gives mark 1;
        // row 10 falls through to the error. At other words only row 12 passes.
        marks->push_back(run.source_row == formula - 1);
        if (run.source_row == formula || run.source_row == formula - 1) continue;
      } else if (run.source_row == formula) {
        continue;
      }
      return Where(kind, routine_height) + ": word " + std::to_string(word) + " shows row " +
             std::to_string(run.source_row) + ", the formula " + std::to_string(formula);
    }
  }
  // The rows can all agree and the walk still stop early or run on, so the count is compared as
  // well.
  if (word != FormulaWordCount(routine_height)) {
    return Where(kind, routine_height) + ": " + std::to_string(word) + " words, the formula " +
           std::to_string(FormulaWordCount(routine_height));
  }
  return "";
}

bool IsBranchItem(const FastItem& item) {
  return item.kind == FastItemKind::kBranch || item.kind == FastItemKind::kJump ||
         item.kind == FastItemKind::kTrampoline;
}

int SegmentEnd(const FastRoutinePlan& plan, int segment) {
  // A segment ends where the next one's first run begins, and the last one at the plan's run
  // count; the end itself is excluded.
  return segment + 1 < plan.segment_count ? plan.segment_first_run[segment + 1] : plan.run_count;
}

int RoutineBytes(const PackedTable& table, int routine_height) {
  if (IsFast(table)) return PlanFastRoutine(table.kind, routine_height).code_bytes;
  return StandardRoutineBytes(table.kind, ScaleRunsOf(routine_height));
}

void PutWord(std::vector<uint8_t>& bytes, std::size_t at, unsigned value) {
  // High byte first, the order in which the 68000 reads a word.
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// The CRC of bytes [0, end), as the unpacker makes it: each 16-bit word in turn into the
// remainder, then 16 steps of one bit.
unsigned CheckRemainder(const std::vector<uint8_t>& bytes, std::size_t end) {
  unsigned remainder = 0;
  // Whole words only: with an odd `end` the last byte would be left out, so callers keep the
  // length even.
  for (std::size_t i = 0; i + 1 < end; i += 2) {
    remainder ^= static_cast<unsigned>(bytes[i] << 8 | bytes[i + 1]);
    for (int bit = 0; bit < 16; ++bit) {
      // The bit shifted out at the top decides whether the polynomial is applied; the mask below
      // then drops it, as a 16-bit register would.
      remainder = (remainder & 0x8000u) != 0 ? (remainder << 1 ^ kPackCheckPolynomial)
                                             : remainder << 1;
      remainder &= 0xffffu;
    }
  }
  return remainder;
}

// The fewest bits that hold every fast routine's segments' runs less one, at least 1.
int SegmentBitsOf(ScalerKind kind) {
  const ScalerTable model = BuildScalerTable(kind);
  // Starting at 1 keeps the width defined for a file without longer segments. A longest segment of
  // 5 runs needs 3 bits, because the stored values are 0 to 4; one of 4 runs needs 2.
  int longest = 1;
  for (int i = 0; i < model.routine_count; ++i) {
    const FastRoutinePlan plan = PlanFastRoutine(kind, model.routine_heights[i]);
    for (int segment = 0; segment < plan.segment_count; ++segment) {
      const int runs = SegmentEnd(plan, segment) - plan.segment_first_run[segment];
      if (runs > longest) longest = runs;
    }
  }
  int bits = 1;
  while ((1 << bits) < longest) ++bits;
  return bits;
}

// The fast plan's decisions, segment by segment: its runs, its pool and the forms of the
// branches it carries.
std::string EncodeFastPlan(BitWriter& bits, ScalerKind kind, int routine_height,
                           int segment_bits) {
  const FastRoutinePlan plan = PlanFastRoutine(kind, routine_height);
  const std::vector<int> segments = SegmentsOfItems(plan);
  for (int segment = 0; segment < plan.segment_count; ++segment) {
    const int runs = SegmentEnd(plan, segment) - plan.segment_first_run[segment];
    // A segment has at least one run, so the count less one is stored and no value is wasted on 0.
    PutBits(bits, static_cast<unsigned>(runs - 1), segment_bits);
    if (kind == ScalerKind::kTransparent) PutBits(bits, plan.segment_pool[segment] ? 1 : 0, 1);
    // One bit for each carried branch, in the order of CarriedBranchesOf. The bits have no index
    // of their own, so changing that order changes the format.
    for (int i : CarriedBranchesOf(plan, segments, segment)) {
      PutBits(bits, plan.items[i].long_form ? 1 : 0, 1);
    }
  }
  // A form that is not carried is taken to be short. A long branch without a bit would be lost in
  // the table, so the routine is refused instead.
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    if (IsBranchItem(item) && item.long_form &&
        !CarriesBranchForm(plan, segments[static_cast<std::size_t>(i)], item)) {
      return Where(kind, routine_height) + ": a long branch inside its segment";
    }
  }
  return "";
}

}  // namespace

// The remainder of the bytes before the check word, appended, leaves a remainder of 0.
void FitCheckWord(std::vector<uint8_t>* bytes) {
  // The vector must already include room for the check word, and that room must start at an even
  // offset for the remainder to cover all bytes before it.
  const std::size_t at = bytes->size() - kPackCheckBytes;
  PutWord(*bytes, at, CheckRemainder(*bytes, at));
}

bool CheckWordFits(const std::vector<uint8_t>& bytes) {
  // The size test comes first because a run of zero bytes also leaves a remainder of 0, and an odd
  // length would leave its last byte unchecked.
  if (bytes.size() < kPackHeaderBytes + kPackCheckBytes || bytes.size() % 2 != 0) return false;
  return CheckRemainder(bytes, bytes.size()) == 0;
}

// Must agree with the code the standard layout's writers print, as the jump table's offset is the
// sum of these sizes. One opaque run of one word with a tst bit takes 10 bytes, 12 with the rts;
// the same run in a transparent file takes 16, or 18 with the rts.
int StandardRoutineBytes(ScalerKind kind, const std::vector<ScaleRun>& runs) {
  int bytes = 2;  // the closing rts
  for (const ScaleRun& run : runs) {
    const int test = IsTstBit(run.bit) ? 2 : 4;
    // test, branch, the OR block, bra or rts, the AND block.
    const int draw = test + 2 + 2 * run.write_count + 2 + 2 * run.write_count;
    if (kind == ScalerKind::kOpaque) {
      bytes += draw;
    } else {
      // the mask test, its branch, the skip path (adda.w and bra, or rts), then the drawing.
      bytes += test + 2 + (run.continues ? 6 : 2) + draw;
    }
  }
  return bytes;
}

std::vector<int> SegmentsOfItems(const FastRoutinePlan& plan) {
  std::vector<int> segments(static_cast<std::size_t>(plan.item_count));
  int segment = 0;
  for (int i = 0; i < plan.item_count; ++i) {
    const FastItem& item = plan.items[i];
    // A segment opens at the block label of its first run in the chain that its order names first.
    // The same run's label in another chain does not start it, and items before the second
    // segment's label stay in segment 0.
    if (segment + 1 < plan.segment_count && item.kind == FastItemKind::kBlockLabel &&
        item.chain == plan.segment_order[segment + 1][0] &&
        item.run == plan.segment_first_run[segment + 1]) {
      ++segment;
    }
    segments[static_cast<std::size_t>(i)] = segment;
  }
  return segments;
}

std::vector<int> CarriedBranchesOf(const FastRoutinePlan& plan, const std::vector<int>& segments,
                                   int segment) {
  std::vector<int> carried;
  // Two passes over the items: the segment's trampolines first, then its other branches, each in
  // item order.
  for (bool trampolines : {true, false}) {
    for (int i = 0; i < plan.item_count; ++i) {
      const FastItem& item = plan.items[i];
      if (segments[static_cast<std::size_t>(i)] != segment || !IsBranchItem(item) ||
          (item.kind == FastItemKind::kTrampoline) != trampolines) {
        continue;
      }
      if (CarriesBranchForm(plan, segment, item)) carried.push_back(i);
    }
  }
  return carried;
}

bool CarriesBranchForm(const FastRoutinePlan& plan, int segment, const FastItem& item) {
  if (item.kind == FastItemKind::kTrampoline) return true;
  // The trampoline carries the form for the distance; the branch that goes to it needs no bit.
  if (item.to_trampoline) return false;
  const int end = SegmentEnd(plan, segment);
  // Targets before the segment's end lie in this segment or an earlier one and take no bit;
  // EncodeFastPlan refuses the plan if such a branch is long.
  if (item.target_run < end) return false;
  // A plain branch to the block that opens the next segment has no bit either. A jump there, or a
  // branch to a drawing block, still carries one.
  const bool to_next = item.kind == FastItemKind::kBranch && !item.to_draw &&
                       item.target_run == end && segment + 1 < plan.segment_count &&
                       item.target_chain == plan.segment_order[segment + 1][0];
  return !to_next;
}

// Starts from an empty table and returns false with a message in `error`. After a failure the
// table may be partly filled and must not be used.
bool PackScalerFile(ScalerKind kind, ScalerLayout layout, PackedTable* table, std::string* error) {
  *table = PackedTable{};
  table->kind = kind;
  table->layout = layout;
  const ScalerFileDescription& file = DescriptionOf(kind);
  const ScalerTable model = BuildScalerTable(kind);
  const RoutineSchedule schedule = RoutineScheduleOf(kind);
  for (int i = 0; i < model.routine_count; ++i) {
    // Summed before any bit is written, because the unpacked size, which depends on it, opens the
    // stream. The jump table follows directly after the last routine.
    table->table_offset += RoutineBytes(*table, model.routine_heights[i]);
  }
  table->unpacked_bytes = table->table_offset + EntryCount(file) * kEntryBytes;

  BitWriter bits;
  PutBits(bits, static_cast<unsigned>(table->unpacked_bytes), 16);
  PutBits(bits, static_cast<unsigned>(file.last_entry_height), 8);
  // Two bits hold one to four bands, stored as the count less one.
  PutBits(bits, static_cast<unsigned>(schedule.count - 1), 2);
  for (int band = 0; band < schedule.count; ++band) {
    PutBits(bits, static_cast<unsigned>(schedule.bands[band].from), 8);
    // Steps are stored halved, so they must be even; 4 bits reach a step of 30.
    PutBits(bits, static_cast<unsigned>(schedule.bands[band].step / 2), 4);
  }
  if (layout == ScalerLayout::kFast) {
    table->segment_bits = SegmentBitsOf(kind);
    PutBits(bits, static_cast<unsigned>(table->segment_bits), kPackSegmentWidthBits);
  }
  // Covers all fields so far, the unpacked size and the segment width included, not just the
  // bands.
  table->schedule_bits = BitsWritten(bits);
  for (int i = 0; i < model.routine_count; ++i) {
    const int height = model.routine_heights[i];
    std::vector<bool> marks;
    std::string problem = MarksOf(kind, height, &marks);
    // Written even when MarksOf reported a problem; the check below then abandons the whole table.
    for (bool mark : marks) PutBits(bits, mark ? 1 : 0, 1);
    table->mark_bits += static_cast<int>(marks.size());
    for (bool mark : marks) table->marks_set += mark ? 1 : 0;
    if (problem.empty() && layout == ScalerLayout::kFast) problem = EncodeFastPlan(bits, kind, height, table->segment_bits);
    if (!problem.empty()) {
      *error = problem;
      return false;
    }
  }

  table->bit_count = BitsWritten(bits);
  // What the schedule and the marks leave over, which is 0 in the standard layout.
  table->plan_bits = table->bit_count - table->schedule_bits - table->mark_bits;
  table->bytes.assign(kPackHeaderBytes, 0);
  table->bytes[0] = static_cast<uint8_t>((kind == ScalerKind::kTransparent ? kPackTransparent : 0) |
                                         (layout == ScalerLayout::kFast ? kPackFast : 0));
  table->bytes.insert(table->bytes.end(), bits.bytes.begin(), bits.bytes.end());
  // The bit stream may end on an odd byte; the padding puts the check word at an even offset.
  if (table->bytes.size() % 2 != 0) table->bytes.push_back(0);
  table->bytes.resize(table->bytes.size() + kPackCheckBytes);
  // The length includes the check word and must be stored before FitCheckWord runs, since the
  // remainder covers the header too.
  PutWord(table->bytes, 2, static_cast<unsigned>(table->bytes.size()));
  FitCheckWord(&table->bytes);
  *error = CheckPackedTable(*table);
  // Success rests on CheckPackedTable returning an empty message, not on the packing alone.
  return error->empty();
}
