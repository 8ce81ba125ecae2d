/*
 * Packs separately assembled pieces into one block of code per emulator run and splits a list of
 * calls into runs that fit. PlanCallRuns decides which pieces a run holds and where each starts;
 * the other functions take that plan to copy the code, to find a call's entry and to name the
 * regions for messages. They all rely on the same piece list, in the same order, as the one the
 * plan was made from.
 */
#include "code_pieces.h"

#include <algorithm>

#include "memory_image.h"

namespace {

// Where each piece marked in `used` starts when they lie one after the other on long boundaries,
// and their end.
uint32_t LayOutPieces(const std::vector<CodePiece>& pieces, const std::vector<bool>& used,
                      std::vector<uint32_t>* offsets) {
  // Two used pieces of 10 and 6 bytes get the offsets 0 and 12, and the end is 18: only starts are
  // aligned, not the end.
  offsets->assign(pieces.size(), kPieceLeftOut);
  uint32_t end = 0;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (!used[p]) continue;
    (*offsets)[p] = AlignToLong(end);
    end = (*offsets)[p] + static_cast<uint32_t>(pieces[p].code->data.size());
  }
  return end;
}

}  // namespace

// The piece keeps a pointer to `code`, which therefore has to outlive it.
std::vector<CodePiece> SinglePiece(const AssembledCode& code) {
  return {CodePiece{"the code under test", &code}};
}

bool PlanCallRuns(const std::vector<CodePiece>& pieces, const std::vector<int>& call_pieces,
                  const CallsFitting& calls_fitting, const std::string& where,
                  std::vector<CallRun>* runs, std::string* error) {
  runs->clear();
  // All indexes are checked before any planning, because the loops below use them unchecked.
  for (const int piece : call_pieces) {
    if (piece < 0 || static_cast<std::size_t>(piece) >= pieces.size()) {
      *error = "a call enters piece " + std::to_string(piece) + " of a code of " +
               std::to_string(pieces.size()) + " pieces";
      return false;
    }
  }
  std::size_t first = 0;
  while (first < call_pieces.size()) {
    CallRun run;
    std::vector<bool> used(pieces.size(), false);
    used[static_cast<std::size_t>(call_pieces[first])] = true;
    run.code_bytes = LayOutPieces(pieces, used, &run.piece_offsets);
    // Even the first call's piece alone may be too large. The runs planned before it then stay in
    // `runs`, though the result is false.
    uint32_t room = calls_fitting(run.code_bytes);
    if (room == 0) {
      *error = "the code (" + std::to_string(run.code_bytes) +
               " bytes) leaves no room for calls in " + where;
      return false;
    }
    // A call that enters a piece not yet in the run takes it in when the run still has room for
    // the calls so far beside the larger code; else the run ends before it.
    std::size_t end = first + 1;
    for (; end < call_pieces.size() && end - first < room; ++end) {
      const auto piece = static_cast<std::size_t>(call_pieces[end]);
      if (used[piece]) continue;
      used[piece] = true;
      std::vector<uint32_t> offsets;
      const uint32_t bytes = LayOutPieces(pieces, used, &offsets);
      const uint32_t larger_room = calls_fitting(bytes);
      // With three calls in the run, a fourth that enters a new piece needs room for four beside
      // the larger code. On a break the run keeps its former layout; the mark in `used` no longer
      // matters, as the next run starts a fresh one.
      if (end - first + 1 > larger_room) break;
      // The offsets are replaced as a whole, since a piece that comes earlier in the list moves
      // the later ones up.
      run.piece_offsets = offsets;
      run.code_bytes = bytes;
      room = larger_room;
    }
    run.first = first;
    run.count = end - first;
    runs->push_back(std::move(run));
    // A run holds at least one call, so this moves forward every time and the loop ends.
    first = end;
  }
  return true;
}

// The image must already reach to `at` plus the run's code_bytes, as copying does not make it
// grow.
void CopyRunCode(const std::vector<CodePiece>& pieces, const CallRun& run,
                 std::vector<uint8_t>* image, uint32_t at) {
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (run.piece_offsets[p] == kPieceLeftOut) continue;
    const std::vector<uint8_t>& data = pieces[p].code->data;
    std::copy(data.begin(), data.end(), image->begin() + at + run.piece_offsets[p]);
  }
}

// The piece must be one the run holds: kPieceLeftOut is no offset to add to.
uint32_t EntryInRun(const CallRun& run, int piece, uint32_t entry) {
  return run.piece_offsets[static_cast<std::size_t>(piece)] + entry;
}

// The regions point to the symbols inside the pieces' code, so they are valid only as long as that
// code is.
std::vector<ImageRegion> RunCodeRegions(const std::vector<CodePiece>& pieces, const CallRun& run,
                                        uint32_t address) {
  std::vector<ImageRegion> regions;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (run.piece_offsets[p] == kPieceLeftOut) continue;
    const AssembledCode& code = *pieces[p].code;
    regions.push_back({pieces[p].name, address + run.piece_offsets[p],
                       static_cast<uint32_t>(code.data.size()), &code.symbols});
  }
  return regions;
}
