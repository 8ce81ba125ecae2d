// A scaler file packed for the 68000 unpacker: the facts of the model that the unpacker does not
// compute, as bits. The unpacker computes every routine's rows (packed_rows.h), its runs, their
// code, every entry and its stubs; the table carries the routine schedule, one bit for each word
// where the formula meets a whole number (whether the walk gives one row less there), and, in the
// fast layout, the plan's decisions: where the segments are cut, which transparent segments have
// a pool of trampolines, and the form of every branch whose form the segments do not settle.
//
// Layout, in bytes: the format (kPackTransparent, kPackFast), 0 and the table's length (even,
// high byte first); then the bits, most significant first: the unpacked bytes (16), the last
// entry height (8), the number of routine bands less one (2) and each band's first height (8) and
// step / 2 (4); then per routine, ascending: the marks of its exact words, and in the fast layout
// its segments, each as its runs less one (6) and, transparent, whether it has a pool (1), then
// one bit per branch whose form is carried (1: the 16-bit form), in the order the routine is laid
// out. Zero bits fill the last byte and, where the length would be odd, one more byte. Last, the
// check word (FitCheckWord).
#ifndef KORRIN_GENERATORS_PACK_PACKED_TABLE_H
#define KORRIN_GENERATORS_PACK_PACKED_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "fast_layout.h"
#include "scaler_layout.h"
#include "scaler_tables.h"

constexpr int kPackHeaderBytes = 4;  // before the bits
constexpr int kPackCheckBytes = 2;   // after them
constexpr uint8_t kPackTransparent = 1;  // format bit: the transparent file, else the opaque one
constexpr uint8_t kPackFast = 2;         // format bit: the fast layout, else the standard one
constexpr int kPackSegmentWidthBits = 3;  // the fast layout: the bits of a segment's runs less one

struct PackedTable {
  ScalerKind kind = ScalerKind::kOpaque;
  ScalerLayout layout = ScalerLayout::kStandard;
  std::vector<uint8_t> bytes;
  int unpacked_bytes = 0;  // routines and jump table, as the assembled file holds them
  int table_offset = 0;    // where the jump table starts among them
  int bit_count = 0;       // the bits after the header that the unpacker reads; the rest fill
  int segment_bits = 0;    // the fast layout: the width of a segment's field
  // What those bits are: the sizes and the schedule, the exact words' marks (and how many of them
  // say the walk gives one row less), and the fast plan's decisions.
  int schedule_bits = 0;
  int mark_bits = 0;
  int marks_set = 0;
  int plan_bits = 0;
};

// The check word, the table's last 16 bits: the CRC of the bytes before it (the polynomial
// x^16 + x^12 + x^5 + 1, kPackCheckPolynomial, from 0, most significant bit first), so that the
// CRC of the whole table is 0. It refuses any change confined to 16 bits in a row (one byte, or
// two side by side), any odd number of bits changed, any two bits, and any two words of the
// table swapped but for two words that differ in exactly the bits of 0xf01f, the polynomial's
// factor of degree 15 (a plain sum of the words, which a swap leaves as it was, refuses none).
constexpr unsigned kPackCheckPolynomial = 0x1021;
void FitCheckWord(std::vector<uint8_t>* bytes);

// Whether the check word fits: an even length, a whole header and check word, a CRC of 0.
bool CheckWordFits(const std::vector<uint8_t>& bytes);

// The table of a file, written from the model and then read back as the unpacker reads it
// (CheckPackedTable): false, with the difference, when the reading does not give the model.
bool PackScalerFile(ScalerKind kind, ScalerLayout layout, PackedTable* table, std::string* error);

// Reads a table as the unpacker does and compares what it gives with the model: the schedule,
// every run of every routine, the segments and branch forms of the fast plan, the sizes. "" when
// all agree, else the first difference.
std::string CheckPackedTable(const PackedTable& table);

// Bytes of a routine of the standard layout with these runs: per run its tests, branches and
// blocks, and the closing rts.
int StandardRoutineBytes(ScalerKind kind, const std::vector<ScaleRun>& runs);

// The branches (and trampolines) of segment `segment` whose forms the table carries, as indices
// of the plan's items, in the order it carries them: the trampolines of its pool, then the
// branches that leave the segment, each in the order they are laid out. `segments` is
// SegmentsOfItems(plan).
std::vector<int> CarriedBranchesOf(const FastRoutinePlan& plan, const std::vector<int>& segments,
                                   int segment);

// Whether the table carries the form of a branch (or trampoline) of a fast plan, standing in
// segment `segment`: trampolines, and the branches that leave their segment for any place but
// the next segment's first block. Every other branch is short: the segment was cut so that it is.
bool CarriesBranchForm(const FastRoutinePlan& plan, int segment, const FastItem& item);

// The segment each item of a plan stands in: a segment starts at the first block of its first
// piece; the routine's head belongs to segment 0.
std::vector<int> SegmentsOfItems(const FastRoutinePlan& plan);

#endif  // KORRIN_GENERATORS_PACK_PACKED_TABLE_H
