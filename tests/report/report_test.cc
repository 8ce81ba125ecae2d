// The cycle counting of the cost report. Each expected count below is worked out by hand from
// the 68000 timing table, instruction by instruction, and not from the counting code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "m68k_timing.h"
#include "run_program.h"
#include "scaler_costs.h"
#include "test_support.h"

namespace {

struct Scalers {
  LoadedScalers* opaque = nullptr;
  LoadedScalers* transparent = nullptr;
  std::string error;
};

Scalers& Loaded() {
  static Scalers scalers = [] {
    Scalers s;
    s.opaque = LoadScalers(kOpaqueFile, KORRIN_OPAQUE_SCALERS_FILE, &s.error);
    if (s.opaque != nullptr) {
      s.transparent = LoadScalers(kTransparentFile, KORRIN_TRANSPARENT_SCALERS_FILE, &s.error);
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
TEST(MeasureCall, MatchesCountsWorkedOutByHand) {
  Scalers& scalers = Loaded();
  ASSERT_TRUE(scalers.transparent != nullptr) << scalers.error;
  const CallCase cases[] = {
      {false, 2, 1, {~0u, 0}, 22 + 4 + 8 + 12 + 16, 1, 2 + 2 + 1 + 1 + 2 + 4, 1},
      {false, 2, 1, {0, 0}, 22 + 4 + 10 + 12 + 16, 1, 2 + 2 + 1 + 2 + 2 + 4, 1},
      {false, 4, 1, {~0u, 0}, 22 + (4 + 8 + 12 + 10) + (10 + 8 + 12 + 16), 2,
       4 + (1 + 1 + 2 + 2) + (2 + 1 + 2 + 4), 2},
      {false, 4, 1, {0, 0}, 22 + (4 + 10 + 12) + (10 + 10 + 12 + 16), 2,
       4 + (1 + 2 + 2) + (2 + 2 + 2 + 4), 2},
      {false, 100, 2, {~0u, 0}, 24 + 288 + 30 * 8 + 48 * 12 + 29 * 10 + 16, 48},
      {false, 100, 2, {0, 0}, 24 + 288 + 30 * 10 + 48 * 12 + 16, 48},
      {true, 2, 1, {~0u, 0}, 22 + 4 + 8 + 16, 0, 4 + 1 + 1 + 4, 0},
      {true, 2, 1, {~0u, ~0u}, 22 + 4 + 10 + 4 + 8 + 12 + 16, 1, 4 + 1 + 2 + 1 + 1 + 2 + 4, 1},
      {true, 2, 1, {0, ~0u}, 22 + 4 + 10 + 4 + 10 + 12 + 16, 1, 4 + 1 + 2 + 1 + 2 + 2 + 4, 1},
      {true, 4, 1, {~0u, 0}, 22 + (4 + 8 + 12 + 10) + (10 + 8 + 16), 0},
      {true, 4, 1, {~0u, ~0u}, 22 + (4 + 10 + 4 + 8 + 12 + 10) + (10 + 10 + 10 + 8 + 12 + 16), 2},
      {true, 4, 1, {0, ~0u}, 22 + (4 + 10 + 4 + 10 + 12) + (10 + 10 + 10 + 10 + 12 + 16), 2},
  };
  for (const CallCase& c : cases) {
    CallCost cost = MeasureCall(c.transparent ? scalers.transparent : scalers.opaque,
                                c.entry_height, c.stub, c.bits);
    ASSERT_TRUE(cost.ok) << cost.error;
    EXPECT_EQ(cost.cycles, c.cycles) << (c.transparent ? "transparent" : "opaque") << " entry "
                                     << c.entry_height << " stub " << c.stub;
    EXPECT_EQ(cost.words_written, c.words) << c.entry_height;
    if (c.reads >= 0) {
      EXPECT_EQ(cost.bus.reads, c.reads) << c.entry_height << " reads";
      EXPECT_EQ(cost.bus.writes, c.writes) << c.entry_height << " writes";
    }
  }
}

// The whole report, measured once for the tests below.
struct Report {
  std::vector<EntryCost> costs;
  std::vector<FileSize> sizes;
  std::string error;
};

const Report& MeasuredReport() {
  static const Report report = [] {
    Report r;
    Scalers& scalers = Loaded();
    for (LoadedScalers* file : {scalers.opaque, scalers.transparent}) {
      if (file == nullptr) {
        r.error = scalers.error;
        return r;
      }
      FileSize size;
      if (!MeasureAllEntries(file, &r.costs, &size, &r.error)) return r;
      r.sizes.push_back(size);
    }
    return r;
  }();
  return report;
}

const EntryCost* Find(const Report& report, const std::string& file, int height, int stub) {
  for (const EntryCost& cost : report.costs) {
    if (cost.file == file && cost.entry_height == height && cost.stub == stub) return &cost;
  }
  return nullptr;
}

// Each run picks its path by its own bit, so the extremes mix the runs' dearest or cheapest
// paths: opaque 4 is cheapest with run 1 ANDed (26) and run 2 ORed (46), dearest the other way
// (34 + 48); transparent 4 dearest with run 1 drawn ORed (48) and run 2 drawn ANDed (68).
TEST(MeasureAllEntries, CoversEveryEntryWithTheTrueExtremes) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  EXPECT_EQ(report.costs.size(), 2u * (85 + 60));
  const EntryCost* opaque4 = Find(report, "opaque", 4, 1);
  ASSERT_NE(opaque4, nullptr);
  EXPECT_EQ(opaque4->cycles_best, 22 + 26 + 46);
  EXPECT_EQ(opaque4->cycles_worst, 22 + 34 + 48);
  const EntryCost* transparent4 = Find(report, "transparent", 4, 1);
  ASSERT_NE(transparent4, nullptr);
  EXPECT_EQ(transparent4->cycles_best, 22 + 34 + 34);
  EXPECT_EQ(transparent4->cycles_worst, 22 + 48 + 68);
  for (const EntryCost& cost : report.costs) {
    EXPECT_LE(cost.cycles_best, std::min(cost.cycles_all_or, cost.cycles_all_and)) << cost.entry_height;
    EXPECT_GE(cost.cycles_worst, std::max(cost.cycles_all_or, cost.cycles_all_and)) << cost.entry_height;
  }
  // Shared routines: entry 112 runs routine 110, whose code is counted once per routine.
  const EntryCost* opaque112 = Find(report, "opaque", 112, 2);
  ASSERT_NE(opaque112, nullptr);
  EXPECT_EQ(opaque112->routine_height, 110);
  EXPECT_EQ(report.sizes.at(0).table_bytes, 85 * 16);
  EXPECT_EQ(report.sizes.at(1).table_bytes, 60 * 16);
}

// The report kept in docs/ is what the current generators' code costs.
TEST(Docs, MatchAFreshMeasurement) {
  const Report& report = MeasuredReport();
  ASSERT_TRUE(report.error.empty()) << report.error;
  const std::pair<const char*, std::function<void(std::FILE*)>> files[] = {
      {"scaler-costs.md", [&](std::FILE* out) { WriteMarkdownReport(out, report.costs, report.sizes); }},
      {"scaler-costs.csv", [&](std::FILE* out) { WriteCsvReport(out, report.costs); }},
      {"scaler-costs.svg", [&](std::FILE* out) { WriteSvgChart(out, report.costs); }},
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
