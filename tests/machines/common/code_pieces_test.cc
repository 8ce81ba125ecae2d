// How a long list of calls into several pieces of code is cut into emulator runs: each run as
// long as the machine's room beside the pieces its calls enter allows, the pieces laid out on long
// boundaries in their order, and a piece that leaves no room said so.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code_pieces.h"

namespace {

// Pieces of these sizes (their bytes do not matter here).
std::vector<AssembledCode> CodesOf(const std::vector<uint32_t>& sizes) {
  std::vector<AssembledCode> codes(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) codes[i].data.assign(sizes[i], 0);
  return codes;
}

// A machine with room for 300 bytes of code and records, 10 bytes a call.
uint32_t CallsBeside(uint32_t code_bytes) {
  return code_bytes >= 300 ? 0 : (300 - code_bytes) / 10;
}

// Calls into pieces: `count` calls into `piece` for each pair, in order.
std::vector<int> Calls(const std::vector<std::pair<int, int>>& pieces_and_counts) {
  std::vector<int> pieces;
  for (const auto& [piece, count] : pieces_and_counts) {
    pieces.insert(pieces.end(), static_cast<std::size_t>(count), piece);
  }
  return pieces;
}

struct ExpectedRun {
  std::size_t first;
  std::size_t count;
  std::vector<uint32_t> piece_offsets;
  uint32_t code_bytes;
};

TEST(PlanCallRuns, CutsTheCallsWhereTheRoomBesideTheirPiecesEnds) {
  constexpr uint32_t kOut = kPieceLeftOut;
  struct Case {
    const char* what;
    std::vector<uint32_t> piece_sizes;
    std::vector<int> call_pieces;
    std::vector<ExpectedRun> runs;
  };
  // Piece 0 (42 bytes) alone leaves room for 25 calls, piece 1 (58) for 24, both (piece 1 from
  // 44 on) for 19.
  const Case cases[] = {
      {"one piece: runs as long as the room allows", {100}, Calls({{0, 50}}),
       {{0, 20, {0}, 100}, {20, 20, {0}, 100}, {40, 10, {0}, 100}}},
      {"a piece taken in while the calls so far fit beside both", {42, 58},
       Calls({{0, 10}, {1, 20}}), {{0, 19, {0, 44}, 102}, {19, 11, {kOut, 0}, 58}}},
      {"a run ended before a piece beside which its calls no longer fit", {42, 58},
       Calls({{0, 20}, {1, 20}}), {{0, 20, {0, kOut}, 42}, {20, 20, {kOut, 0}, 58}}},
      {"a piece no call enters left out", {10, 20, 30}, {2, 0, 2}, {{0, 3, {0, kOut, 12}, 42}}},
      {"no calls, no runs", {10}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<AssembledCode> codes = CodesOf(c.piece_sizes);
    std::vector<CodePiece> pieces;
    for (const AssembledCode& code : codes) pieces.push_back({"piece", &code});
    std::vector<CallRun> runs;
    std::string error;
    ASSERT_TRUE(PlanCallRuns(pieces, c.call_pieces, CallsBeside, "the ROM", &runs, &error))
        << error;
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
      SCOPED_TRACE("run " + std::to_string(r));
      EXPECT_EQ(runs[r].first, c.runs[r].first);
      EXPECT_EQ(runs[r].count, c.runs[r].count);
      EXPECT_EQ(runs[r].piece_offsets, c.runs[r].piece_offsets);
      EXPECT_EQ(runs[r].code_bytes, c.runs[r].code_bytes);
    }
  }
}

TEST(PlanCallRuns, SaysWhichCodeLeavesNoRoom) {
  struct Case {
    const char* what;
    std::vector<int> call_pieces;
    const char* error;
  };
  const Case cases[] = {
      {"a piece too large for a single call", {0, 1},
       "the code (295 bytes) leaves no room for calls in the ROM"},
      {"a piece beyond the list", {0, 2}, "a call enters piece 2 of a code of 2 pieces"},
  };
  const std::vector<AssembledCode> codes = CodesOf({100, 295});
  const std::vector<CodePiece> pieces = {{"small", &codes[0]}, {"large", &codes[1]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CallRun> runs;
    std::string error;
    EXPECT_FALSE(PlanCallRuns(pieces, c.call_pieces, CallsBeside, "the ROM", &runs, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
