// The cycle counting of the cost report. Each expected count below is worked out by hand from
// the 68000 timing table, instruction by instruction, and not from the counting code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "m68k_timing.h"
#include "run_tool.h"
#include "amiga_costs.h"
#include "pattern_extremes.h"
#include "bus_sequence.h"
#include "frame_budget.h"
#include "scaler_costs.h"
#include "st_costs.h"
#include "st_entry_cycles.h"
#include "test_support.h"

namespace {

struct Scalers {
  LoadedScalers* opaque = nullptr;
  LoadedScalers* transparent = nullptr;
  LoadedScalers* opaque_fast = nullptr;
  LoadedScalers* transparent_fast = nullptr;
  std::string error;
};

Scalers& Loaded() {
  static Scalers scalers = [] {
    Scalers s;
    s.opaque = LoadScalers(kOpaqueFile, KORRIN_OPAQUE_SCALERS_FILE, &s.error);
    if (s.opaque != nullptr) {
      s.transparent = LoadScalers(kTransparentFile, KORRIN_TRANSPARENT_SCALERS_FILE, &s.error);
    }
    if (s.transparent != nullptr) {
      s.opaque_fast = LoadScalers(kOpaqueFile, KORRIN_OPAQUE_SCALERS_FAST_FILE, &s.error);
    }
    if (s.opaque_fast != nullptr) {
      s.transparent_fast =
          LoadScalers(kTransparentFile, KORRIN_TRANSPARENT_SCALERS_FAST_FILE, &s.error);
    }
    return s;
  }();
  return scalers;
}

struct CallCase {
  bool transparent;
  int entry_height;
  int stub;
  SourceBits bits;  // colour, mask
  int cycles;
  int st_cycles;
  int words;
  int reads = -1;  // bus reads and writes where counted by hand; -1 where not
  int writes = -1;
};

// Bus reads and writes by the manual's n(r/w): adda.w 2/0, jmp 2/0, tst 1/0, btst 2/0, a branch
// 2/0 taken and 1/0 not, bra.s 2/0, or.w and and.w 2/1, rts 4/0.
// Stub 1 of height 2: adda.w 12 + jmp 10. Opaque: tst.l 4, bpl 8 (not taken) or 10, or/and 12,
// rts 16. Transparent: tst.l %d3 4, bmi 8/10; skipped: rts 16; drawn: tst.l %d0 4, bpl 8/10,
// or/and 12, rts 16.
// Height 4 adds a continuing run before the last: opaque OR 4+8+12+bra.s 10, AND 4+10+12; last
// run btst 10, beq 8/10, 12, rts 16. Transparent skip 4+8+adda.w 12+bra.s 10; last run skipped
// btst 10+bne 8+rts 16, drawn btst 10+bne 10+btst 10+beq 8/10+12+rts 16.
// Entry 100, stub 2: lsr.l #1 10 + nop 4 + jmp 10, then routine 100's 30 runs: 28 btst (10) and
// 2 tst (bits 15 and 7, 4), 48 rows; all OR adds 30 × 8 + 29 bra.s × 10 + rts, all AND 30 × 10
// + rts.
// On the ST's bus, 2 more for each access that idle cycles leave off a 4-cycle boundary: the
// stub's jmp and every bra.s (2 idle before the fetch), a branch taken after tst (tst ends on the
// boundary, the branch idles 2), a branch not taken after btst (2 + 4 idle), the stub's lsr.l #1
// (6 idle before the nop's fetch); not a branch taken after btst (2 + 2) or not taken after tst.
TEST(MeasureCall, MatchesCountsWorkedOutByHand) {
  Scalers& scalers = Loaded();
  ASSERT_TRUE(scalers.transparent != nullptr) << scalers.error;
  const CallCase cases[] = {
      {false, 2, 1, {~0u, 0}, 22 + 4 + 8 + 12 + 16, 62 + 2, 1, 2 + 2 + 1 + 1 + 2 + 4, 1},
      {false, 2, 1, {0, 0}, 22 + 4 + 10 + 12 + 16, 64 + 2 + 2, 1, 2 + 2 + 1 + 2 + 2 + 4, 1},
      {false, 4, 1, {~0u, 0}, 22 + (4 + 8 + 12 + 10) + (10 + 8 + 12 + 16), 102 + 2 + 2 + 2, 2,
       4 + (1 + 1 + 2 + 2) + (2 + 1 + 2 + 4), 2},
      {false, 4, 1, {0, 0}, 22 + (4 + 10 + 12) + (10 + 10 + 12 + 16), 96 + 2 + 2, 2,
       4 + (1 + 2 + 2) + (2 + 2 + 2 + 4), 2},
      {false, 100, 2, {~0u, 0}, 24 + 288 + 30 * 8 + 48 * 12 + 29 * 10 + 16,
       1434 + 2 + 2 + 29 * 2 + 28 * 2, 48},
      {false, 100, 2, {0, 0}, 24 + 288 + 30 * 10 + 48 * 12 + 16, 1204 + 2 + 2 + 2 * 2, 48},
      {true, 2, 1, {~0u, 0}, 22 + 4 + 8 + 16, 50 + 2, 0, 4 + 1 + 1 + 4, 0},
      {true, 2, 1, {~0u, ~0u}, 22 + 4 + 10 + 4 + 8 + 12 + 16, 76 + 2 + 2, 1,
       4 + 1 + 2 + 1 + 1 + 2 + 4, 1},
      {true, 2, 1, {0, ~0u}, 22 + 4 + 10 + 4 + 10 + 12 + 16, 78 + 2 + 2 + 2, 1,
       4 + 1 + 2 + 1 + 2 + 2 + 4, 1},
      {true, 4, 1, {~0u, 0}, 22 + (4 + 8 + 12 + 10) + (10 + 8 + 16), 90 + 2 + 2 + 2, 0},
      {true, 4, 1, {~0u, ~0u}, 22 + (4 + 10 + 4 + 8 + 12 + 10) + (10 + 10 + 10 + 8 + 12 + 16),
       136 + 2 + 2 + 2 + 2, 2},
      {true, 4, 1, {0, ~0u}, 22 + (4 + 10 + 4 + 10 + 12) + (10 + 10 + 10 + 10 + 12 + 16),
       130 + 2 + 2 + 2, 2},
  };
  for (const CallCase& c : cases) {
    CallCost cost = MeasureCall(c.transparent ? scalers.transparent : scalers.opaque,
                                c.entry_height, c.stub, c.bits);
    ASSERT_TRUE(cost.ok) << cost.error;
    EXPECT_EQ(cost.cycles, c.cycles) << (c.transparent ? "transparent" : "opaque") << " entry "
                                     << c.entry_height << " stub " << c.stub;
    EXPECT_EQ(cost.st_cycles, c.st_cycles) << (c.transparent ? "transparent" : "opaque")
                                           << " entry " << c.entry_height << " stub " << c.stub
                                           << " on the ST's bus";
    EXPECT_EQ(cost.words_written, c.words) << c.entry_height;
    if (c.reads >= 0) {
      EXPECT_EQ(cost.bus.reads, c.reads) << c.entry_height << " reads";
      EXPECT_EQ(cost.bus.writes, c.writes) << c.entry_height << " writes";
    }
  }
}

// The words that say where the bus model and the ST part, from the model's own path of opaque
// 4 through stub 1 with every row ORed (adda.w, jmp, tst.l, bpl.s, or.w, bra.s, btst, beq.s,
// or.w, rts) and a trace of the ST made from it, agreeing or changed as a faulty model or file
// would change it.
TEST(WherePathsPart, NamesTheInstructionWhereTheBusModelAndTheStPart) {
  Scalers& scalers = Loaded();
  ASSERT_TRUE(scalers.opaque != nullptr) << scalers.error;
  std::vector<PathStep> path;
  const CallCost cost = MeasureCall(scalers.opaque, 4, 1, {~0u, 0}, &path);
  ASSERT_TRUE(cost.ok) << cost.error;
  ASSERT_EQ(path.size(), 10u);
  std::vector<StStep> agreeing;
  for (const PathStep& step : path) agreeing.push_back(StStep{step.offset, step.st_start});
  struct Case {
    const char* what;
    std::function<void(std::vector<StStep>*, int*)> change;
    std::vector<std::string> said;  // all in the words; none for agreement
  };
  const Case cases[] = {
      {"agreeing", [](std::vector<StStep>*, int*) {}, {}},
      {"bra.s 2 longer on the ST",
       [](std::vector<StStep>* st, int* cycles) {
         for (std::size_t i = 6; i < st->size(); ++i) (*st)[i].clock += 2;
         *cycles += 2;
       },
       {"they part at bra.s", "from clock 48 to 60, the ST from 48 to 62"}},
      {"the rts longer on the ST", [](std::vector<StStep>*, int* cycles) { *cycles += 4; },
       {"they part at rts", "to 108, the ST from 92 to 112"}},
      {"the beq.s taken on the ST",
       [&](std::vector<StStep>* st, int*) { (*st)[8].offset = path[9].offset; },
       {"the paths part after bcc.s, not taken", "the ST goes on at"}},
      {"the ST back after the first run",
       [](std::vector<StStep>* st, int*) { st->resize(5); },
       {"the paths part after or.w", "the ST returns"}},
  };
  const LoadedScalerFile& loaded = LoadedFileOf(scalers.opaque);
  for (const Case& c : cases) {
    std::vector<StStep> st = agreeing;
    int cycles = cost.st_cycles;
    c.change(&st, &cycles);
    const std::string words = WherePathsPart(loaded, path, cost.st_cycles, st, cycles);
    EXPECT_EQ(words.empty(), c.said.empty()) << c.what << ": " << words;
    for (const std::string& part : c.said) {
      EXPECT_NE(words.find(part), std::string::npos) << c.what << ": " << words;
    }
  }
}

// The search's own check, with calls of a planted cost instead of the model's: 100 cycles, 10
// more for each run drawn with its bit set, and, where planted, 6 more when the first and the
// third run are both set, which no call of one run or of two neighbouring runs shows. Costs that
// add up give their extremes; the planted term must stop the search, on the bus it is planted on.
TEST(SearchExtremes, StopsWhenTheRunsCostsDoNotAddUp) {
  const std::vector<int> bits = TestedInputBits(ScalerKind::kOpaque, 16, 1);
  ASSERT_GE(bits.size(), 3u);
  uint32_t all_bits = 0;
  for (int bit : bits) all_bits |= uint32_t{1} << bit;
  struct Case {
    const char* what;
    int zero_wait_term;
    int st_term;
    const char* said;  // "" when the search must succeed
  };
  const Case cases[] = {
      {"adding up", 0, 0, ""},
      {"planted at zero wait states", 6, 0, "do not add up at zero wait states"},
      {"planted on the ST's bus", 0, 6, "do not add up on the ST's bus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto call = [&](SourceBits pattern) {
      CallCost cost;
      cost.ok = true;
      int set = 0;
      for (int bit : bits) set += ((pattern.colour >> bit) & 1u) != 0 ? 1 : 0;
      const bool both = ((pattern.colour >> bits[0]) & 1) != 0 && ((pattern.colour >> bits[2]) & 1) != 0;
      cost.cycles = 100 + 10 * set + (both ? c.zero_wait_term : 0);
      cost.st_cycles = 104 + 10 * set + (both ? c.st_term : 0);
      return cost;
    };
    EntryCost cost{};
    std::string error;
    const bool found = SearchExtremes(ScalerKind::kOpaque, 16, 1, call, "planted", &cost, &error);
    if (std::string(c.said).empty()) {
      ASSERT_TRUE(found) << error;
      EXPECT_EQ(cost.cycles_best, 100);
      EXPECT_EQ(cost.cycles_worst, 100 + 10 * static_cast<int>(bits.size()));
      EXPECT_EQ(cost.worst_bits.colour, all_bits);
      EXPECT_EQ(cost.st_predicted.worst, 104 + 10 * static_cast<int>(bits.size()));
    } else {
      EXPECT_FALSE(found);
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
      EXPECT_NE(error.find("planted, entry height 16, stub 1"), std::string::npos) << error;
    }
  }
}

// The caller's instructions: each bus sequence holds the manual's cycles and accesses, and on
// the ST a jsr waits 2 after idle cycles (d16(%pc): 2 idle; d8(%aN,%dM): 6) but not after
// none (jsr (%aN), absolute: fetches first). The column's sequence loses nothing either: ror.w
// #1 ends with 4 idle cycles, which the next access needs no wait after.
TEST(CallerSide, TimesEachInstructionFromItsBusSequence) {
  for (const auto* table :
       {&JsrForms(), &ColumnCallSequence(ScalerKind::kOpaque), &ColumnCallSequence(ScalerKind::kTransparent)}) {
    for (const CallerInstruction& instruction : *table) {
      const BusSequenceCount count = CountBusSequence(instruction.bus_cycles);
      EXPECT_TRUE(count.ok) << instruction.text;
      EXPECT_EQ(count.cycles, instruction.cycles) << instruction.text;
      EXPECT_EQ(count.reads, instruction.bus.reads) << instruction.text;
      EXPECT_EQ(count.writes, instruction.bus.writes) << instruction.text;
    }
  }
  const int st_jsr[] = {16, 20, 20, 24};
  ASSERT_EQ(JsrForms().size(), std::size(st_jsr));
  for (std::size_t i = 0; i < JsrForms().size(); ++i) {
    EXPECT_EQ(StCyclesOf(JsrForms()[i]), st_jsr[i]) << JsrForms()[i].text;
  }
  EXPECT_EQ(StColumnCallerCycles(ScalerKind::kOpaque), 12 + 4 + 16 + 8 + 8);
  // The mask's load is the colour's again: 12 cycles on either bus.
  EXPECT_EQ(StColumnCallerCycles(ScalerKind::kTransparent), 12 + 12 + 4 + 16 + 8 + 8);
  EXPECT_EQ(ColumnCallerCycles(ScalerKind::kTransparent), ColumnCallerCycles(ScalerKind::kOpaque) + 12);
}

// Where a column can start: where its last instruction, ror.w (a prefetch, then two idle colour
// clocks), can leave the bus, 4 colour clocks after any clock the CPU can start an access at.
// With the display off that is every clock but the refresh's 4; in high resolution the 67 clocks
// from the end of one line's fetch (225) to the start of the next one's (64), the refresh's taken
// out.
TEST(ColumnStarts, AreWhereTheColumnBeforeCanLeaveTheBus) {
  const AmigaDisplay& off = AmigaScreenModes()[0];
  const AmigaDisplay& high = AmigaScreenModes()[4];
  EXPECT_EQ(ColumnStarts(off, ScalerKind::kOpaque).size(), 223u);
  const std::vector<int> starts = ColumnStarts(high, ScalerKind::kOpaque);
  ASSERT_EQ(starts.size(), 63u);
  EXPECT_EQ(starts.front(), (225 + 4) % kAmigaLineClocks);
  EXPECT_EQ(starts.back(), 64 + 4);
  EXPECT_EQ(ColumnStarts(high, ScalerKind::kTransparent), starts);
}

// A call of 33 bus accesses fills the free stretch of a high-resolution line, the 66 colour
// clocks from 226 to the next line's 65, and takes no more when it starts at 226. A caller's jsr
// cannot leave it there: its own last access takes a slot of the stretch. At best it leaves just
// after the stretch (66) or one clock into it (1), and the call meets the fetch: 226 in all.
TEST(CellOnAmigaBus, StartsTheCallWhereItsCallersJsrLeavesTheBus) {
  const AmigaDisplay& high = AmigaScreenModes()[4];
  std::string sequence = "np";
  for (int i = 1; i < 33; ++i) sequence += " np";
  std::vector<BusStep> steps;
  ASSERT_TRUE(ParseBusSequence(sequence.c_str(), &steps));
  const std::vector<int> alone = ClocksFromEveryStart(high, steps);
  EXPECT_EQ(*std::min_element(alone.begin(), alone.end()), 66);
  EXPECT_EQ(alone[226], 66);
  const AmigaCell cell =
      CellOnAmigaBus(high, ColumnOnAmigaBus(high, ScalerKind::kOpaque), steps);
  EXPECT_EQ(cell.call.fewest, 2 * 226);
  EXPECT_EQ(cell.call.starts, 63);
  EXPECT_GE(cell.call.most, cell.call.fewest);
  EXPECT_GT(cell.column.fewest, cell.call.fewest);
}

// The whole report, measured once for the tests below.
struct Report {
  std::vector<EntryCost> costs;
  std::vector<FileSize> sizes;
  std::vector<AmigaEntryCost> amiga;
  AmigaTiming amiga_timing;
  std::string error;
};

const Report& MeasuredReport() {
  static const Report report = [] {
    Report r;
    Scalers& scalers = Loaded();
    const std::vector<LoadedScalers*> files = {scalers.opaque, scalers.transparent,
                                               scalers.opaque_fast, scalers.transparent_fast};
    for (LoadedScalers* file : files) {
      if (file == nullptr) {
        r.error = scalers.error;
        return r;
      }
      FileSize size;
      if (!MeasureAllEntries(file, &r.costs, &size, &r.error)) return r;
      r.sizes.push_back(size);
    }
    if (!MeasureOnSt(files, &r.costs, &r.error)) return r;
    MeasureOnAmiga(files, r.costs, &r.amiga, &r.error, &r.amiga_timing);
    return r;
  }();
  return report;
}

const EntryCost* Find(const Report& report, ScalerKind kind, int height, int stub,
                      ScalerLayout layout = ScalerLayout::kStandard) {
  for (const EntryCost& cost : report.costs) {
    if (cost.kind == kind && cost.entry_height == height && cost.stub == stub &&
        cost.layout == layout) {
      return &cost;
    }
  }
  return nullptr;
}

// Each run picks its path by its own bit, so the extremes mix the runs' dearest or cheapest
// paths: opaque 4 is cheapest with run 1 ANDed (26) and run 2 ORed (46), dearest the other way
// (34 + 48); transparent 4 dearest with run 1 drawn ORed (48) and run 2 drawn ANDed (68).
TEST(MeasureAllEntries, CoversEveryEntryWithTheTrueExtremes) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  EXPECT_EQ(report.costs.size(), 4u * (85 + 60));
  const EntryCost* opaque4 = Find(report, ScalerKind::kOpaque, 4, 1);
  ASSERT_NE(opaque4, nullptr);
  EXPECT_EQ(opaque4->cycles_best, 22 + 26 + 46);
  EXPECT_EQ(opaque4->cycles_worst, 22 + 34 + 48);
  const EntryCost* transparent4 = Find(report, ScalerKind::kTransparent, 4, 1);
  ASSERT_NE(transparent4, nullptr);
  EXPECT_EQ(transparent4->cycles_best, 22 + 34 + 34);
  EXPECT_EQ(transparent4->cycles_worst, 22 + 48 + 68);
  for (const EntryCost& cost : report.costs) {
    EXPECT_LE(cost.cycles_best, std::min(cost.cycles_all_or, cost.cycles_all_and)) << cost.entry_height;
    EXPECT_GE(cost.cycles_worst, std::max(cost.cycles_all_or, cost.cycles_all_and)) << cost.entry_height;
    // Measured on the ST: its own extremes bound every pattern it ran, and the ST is never
    // quicker than zero wait states.
    const StCycles& st = cost.st;
    const int st_ran[] = {st.all_or, st.all_and, st.at_best_bits, st.at_worst_bits};
    for (int cycles : st_ran) {
      const std::string row = std::string(DescriptionOf(cost.kind).name) + " " +
                              std::to_string(cost.entry_height) + "/" + std::to_string(cost.stub);
      EXPECT_LE(st.best, cycles) << row;
      EXPECT_GE(st.worst, cycles) << row;
    }
    EXPECT_GE(st.all_or, cost.cycles_all_or) << cost.entry_height;
    EXPECT_GE(st.all_and, cost.cycles_all_and) << cost.entry_height;
    EXPECT_GE(st.best, cost.cycles_best) << cost.entry_height;
    EXPECT_GE(st.worst, cost.cycles_worst) << cost.entry_height;
    EXPECT_EQ(st.all_skipped >= 0, cost.kind == ScalerKind::kTransparent) << cost.entry_height;
  }
  // Shared routines: entry 112 runs routine 110, whose code is counted once per routine.
  const EntryCost* opaque112 = Find(report, ScalerKind::kOpaque, 112, 2);
  ASSERT_NE(opaque112, nullptr);
  EXPECT_EQ(opaque112->routine_height, 110);
  EXPECT_EQ(report.sizes.at(0).table_bytes, 85 * 16);
  EXPECT_EQ(report.sizes.at(1).table_bytes, 60 * 16);
}

// In the fast layout a run's cost depends on the run before it: opaque 4, first stub, is
// lea 8 + jmp 10, tst.l 4, then run 1 ORed falls through (bpl 8, or 12) or ANDed branches
// (10, 12), then btst 10; staying falls through (beq/bne 8), changing branches (10); the last
// run's or/and 12 and rts 16. Dearest: the path changes once (OR, AND), 22 + 4 + 8 + 12 + 10 +
// 10 + 12 + 16 (or AND, OR alike with 10 + 8 in the other order); cheapest: no change.
TEST(MeasureAllEntries, FindsTheExtremesOfTheFastLayout) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  const EntryCost* opaque4 = Find(report, ScalerKind::kOpaque, 4, 1, ScalerLayout::kFast);
  ASSERT_NE(opaque4, nullptr);
  EXPECT_EQ(opaque4->cycles_all_or, 18 + 4 + 8 + 12 + 10 + 8 + 12 + 16);
  EXPECT_EQ(opaque4->cycles_worst, 18 + 4 + 10 + 12 + 10 + 10 + 12 + 16);
  EXPECT_EQ(opaque4->cycles_best, opaque4->cycles_all_or);
  // Every call of the fast layout at most what the standard one costs, in every column.
  EXPECT_EQ(FastCallsThatCostMore(report.costs), "");
}

// Every instruction form of the fast layout that the standard one does not have (the
// conditional long branch both taken and not, and cmpi) in calls of the fast files, each found in the
// model and then run on the emulated ST, where the call must cost what the bus model gives:
// the machine confirms those forms' bus sequences.
TEST(MeasureAllEntries, TheFastLayoutsNewFormsCostOnTheStWhatTheirBusSequencesGive) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  Scalers& scalers = Loaded();
  // As the timing table names them.
  const char* const forms[] = {"lea d16(%aN),%aM", "addq.w #n,%aN", "bra.w", "bcc.w, taken",
                               "bcc.w, not taken", "cmpi.b/w #imm,%dN"};
  const std::vector<LoadedScalers*> files = {scalers.opaque_fast, scalers.transparent_fast};
  // Both files' calls, measured in one emulator run.
  std::vector<const LoadedScalerFile*> loaded_files;
  std::vector<StEntryCall> calls;
  std::vector<std::string> names;
  std::vector<int> model_cycles;
  for (std::size_t f = 0; f < files.size(); ++f) {
    LoadedScalers* file = files[f];
    loaded_files.push_back(&LoadedFileOf(file));
    std::map<std::string, StEntryCall> call_of;
    std::map<std::string, int> model_cycles_of;
    for (const EntryCost& cost : report.costs) {
      if (cost.layout != ScalerLayout::kFast || cost.kind != LoadedFileOf(file).file->kind) continue;
      // The row's patterns, and patterns that change path at every run.
      for (SourceBits bits : {SourceBits{~0u, ~0u}, SourceBits{0, ~0u}, SourceBits{~0u, 0},
                              cost.worst_bits, SourceBits{0xaaaaaaaau, ~0u},
                              SourceBits{0x55555555u, ~0u}, SourceBits{~0u, 0xaaaaaaaau},
                              SourceBits{~0u, 0x55555555u}, SourceBits{0x55555555u, 0xaaaaaaaau},
                              SourceBits{0xaaaaaaaau, 0x55555555u}}) {
        std::vector<PathStep> path;
        const CallCost call = MeasureCall(file, cost.entry_height, cost.stub, bits, &path);
        ASSERT_TRUE(call.ok) << call.error;
        for (const PathStep& step : path) {
          const char* row = TimingOf(step.opcode, step.taken).form;
          const std::string form = row != nullptr ? row : "";
          const bool new_form =
              std::find(std::begin(forms), std::end(forms), form) != std::end(forms);
          if (!new_form || call_of.count(form) != 0) continue;
          call_of[form] = StCallOf(cost, bits);
          call_of[form].file = static_cast<int>(f);
          model_cycles_of[form] = call.st_cycles;
        }
      }
    }
    for (const auto& [form, call] : call_of) {
      calls.push_back(call);
      names.push_back(form);
      model_cycles.push_back(model_cycles_of[form]);
    }
    if (file == scalers.transparent_fast) {
      for (const char* form : forms) EXPECT_EQ(call_of.count(form), 1u) << form;
    }
  }
  std::vector<int> cycles;
  std::string error;
  ASSERT_TRUE(MeasureEntryCycles(loaded_files, calls, &cycles, &error)) << error;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(cycles[i], model_cycles[i])
        << loaded_files[static_cast<std::size_t>(calls[i].file)]->path << ", entry height "
        << calls[i].entry_height << ", stub " << calls[i].stub << ", through " << names[i];
  }
}

TEST(FastCallsThatCostMore, NamesTheCallAndTheColumn) {
  EntryCost standard{};
  standard.kind = ScalerKind::kTransparent;
  standard.entry_height = 30;
  standard.stub = 2;
  EntryCost fast = standard;
  fast.layout = ScalerLayout::kFast;
  EXPECT_EQ(FastCallsThatCostMore({standard, fast}), "");
  fast.st.worst = 1;
  EXPECT_EQ(FastCallsThatCostMore({standard, fast}),
            "1 figures of the fast layout are above the standard layout's:\n"
            "  transparent 30, stub 2, ST worst: 1 cycles, the standard layout -1");
}

// A transparent column's caller loads the mask too, so a frame holds fewer of them than the call
// alone would give: transparent 16 fits 293 times at zero wait and 277 times on the ST, not 299
// and 283; opaque 16, whose caller loads no mask, keeps its figures.
TEST(WorkedExample, CountsEachColumnWithTheCallerOfItsFile) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  struct Case {
    ScalerKind kind;
    int height;
    int columns;
    int st_columns;
  };
  const Case cases[] = {{ScalerKind::kTransparent, 16, 293, 277},
                        {ScalerKind::kTransparent, 64, 83, 78},
                        {ScalerKind::kOpaque, 16, 414, 388}};
  const std::vector<ColumnBudget> budget = WorkedExample(report.costs);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(DescriptionOf(c.kind).name) + " " + std::to_string(c.height));
    bool found = false;
    for (const ColumnBudget& row : budget) {
      if (row.kind != c.kind || row.height != c.height ||
          row.layout != ScalerLayout::kStandard) {
        continue;
      }
      found = true;
      EXPECT_EQ(row.columns_per_frame, c.columns);
      EXPECT_EQ(row.st_columns_per_frame, c.st_columns);
    }
    EXPECT_TRUE(found);
  }
}

// The ST's check with teeth: two rows of the opaque file measured on the ST again, one of them
// with the bus model's figure for one pattern planted two cycles off, fail the report, naming
// that call alone; traced, the ST agrees with the model, which is where the difference lies.
TEST(MeasureOnSt, FailsWhenTheStDiffersFromTheBusModel) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  std::vector<EntryCost> rows;
  for (const EntryCost& cost : report.costs) {
    if (cost.kind == ScalerKind::kOpaque && cost.layout == ScalerLayout::kStandard &&
        (cost.entry_height == 16 || cost.entry_height == 40) && cost.stub == 1) {
      rows.push_back(cost);
    }
  }
  ASSERT_EQ(rows.size(), 2u);
  std::string error;
  std::vector<EntryCost> measured = rows;
  EXPECT_TRUE(MeasureOnSt({Loaded().opaque}, &measured, &error)) << error;
  rows[1].st_predicted.all_and += 2;
  EXPECT_FALSE(MeasureOnSt({Loaded().opaque}, &rows, &error));
  EXPECT_NE(error.find("1 calls cost on the ST what the bus model does not give them:"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("entry height 40, stub 1, all AND pattern"), std::string::npos) << error;
  EXPECT_NE(error.find("the bus model gives " + std::to_string(rows[1].st_predicted.all_and) +
                       " cycles, the ST " + std::to_string(rows[1].st.all_and)),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("traced instruction by instruction, the ST agrees with the model"),
            std::string::npos)
      << error;
}

// The report's machine check with teeth: its own timings confirm every cell from two start
// positions or more, again when confirmed once more from the same beam positions, and one beam
// position planted a colour clock off fails the report, naming the cell of that call.
TEST(MeasureOnAmiga, FailsWhenATimedCallDiffersFromTheBusModel) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  for (const AmigaEntryCost& row : report.amiga) {
    for (const std::vector<AmigaCell>& pattern : row.cells) {
      for (const AmigaCell& cell : pattern) {
        EXPECT_GE(cell.confirmed_at.size(), 2u)
            << DescriptionOf(row.kind).name << " " << row.entry_height << "/" << row.stub;
      }
    }
  }
  const auto unconfirmed = [&report] {
    std::vector<AmigaEntryCost> rows = report.amiga;
    for (AmigaEntryCost& row : rows) {
      for (std::vector<AmigaCell>& pattern : row.cells) {
        for (AmigaCell& cell : pattern) cell.confirmed_at.clear();
      }
    }
    return rows;
  };
  std::vector<AmigaEntryCost> rows = unconfirmed();
  std::string error;
  EXPECT_TRUE(ConfirmOnAmiga(report.amiga_timing, &rows, &error)) << error;
  ASSERT_EQ(rows.size(), report.amiga.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t p = 0; p < rows[r].cells.size(); ++p) {
      for (std::size_t m = 0; m < rows[r].cells[p].size(); ++m) {
        EXPECT_EQ(rows[r].cells[p][m].confirmed_at, report.amiga[r].cells[p][m].confirmed_at);
      }
    }
  }

  AmigaTiming planted = report.amiga_timing;
  ASSERT_FALSE(planted.calls.empty());
  const std::size_t call = planted.calls.size() / 2;
  uint16_t& after = planted.beams[call].after;
  after = static_cast<uint16_t>((after & 0xff) < 226 ? after + 1 : after - 1);
  rows = unconfirmed();
  EXPECT_FALSE(ConfirmOnAmiga(planted, &rows, &error));
  const AmigaEntryCost& row = report.amiga[planted.calls[call].row];
  EXPECT_NE(error.find("1 timed calls on the Amiga differ from its bus model"), std::string::npos)
      << error;
  EXPECT_NE(error.find("entry height " + std::to_string(row.entry_height) + ", stub " +
                       std::to_string(row.stub)),
            std::string::npos)
      << error;
}

// The report kept in docs/ is what the current generators' code costs.
TEST(Docs, MatchAFreshMeasurement) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  const std::pair<const char*, std::function<void(std::FILE*)>> files[] = {
      {"scaler-costs.md", [&](std::FILE* out) { WriteMarkdownReport(out, report.costs, report.sizes); }},
      {"scaler-costs.csv", [&](std::FILE* out) { WriteCsvReport(out, report.costs); }},
      {"scaler-costs.svg", [&](std::FILE* out) { WriteSvgChart(out, report.costs); }},
      {"scaler-costs-amiga.md",
       [&](std::FILE* out) { WriteAmigaMarkdownReport(out, report.amiga, report.costs); }},
      {"scaler-costs-amiga.csv", [&](std::FILE* out) { WriteAmigaCsvReport(out, report.amiga); }},
  };
  for (const auto& [name, write] : files) {
    const std::string fresh = CaptureOutput(write);
    std::string kept;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(std::string(KORRIN_DOCS_DIR) + "/" + name, &kept, &error)) << error;
    EXPECT_TRUE(kept == fresh) << "docs/" << name
                               << " is out of date: rebuild it with cmake --workflow --preset report";
  }
}

}  // namespace
