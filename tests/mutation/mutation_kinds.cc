#include "mutation_kinds.h"

#include <cctype>
#include <utility>

namespace {

// The instruction's mnemonic: the line up to its first blank.
std::string Mnemonic(const std::string& line) { return line.substr(0, line.find(' ')); }

bool StartsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

bool IsWrite(const std::string& line) {
  return StartsWith(line, "or.w ") || StartsWith(line, "and.w ");
}

// The number written after '#' at `hash`.
int NumberAt(const std::string& line, std::size_t hash, std::size_t* end) {
  std::size_t i = hash + 1;
  const bool negative = i < line.size() && line[i] == '-';
  if (negative) ++i;
  int value = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0) {
    value = value * 10 + (line[i++] - '0');
  }
  *end = i;
  return negative ? -value : value;
}

// How one line reads with the fault, or false where the kind has no site on it.
using LineChange = bool (*)(const std::string& line, std::vector<std::string>* out);

// A routine's lines after its label, one edit per line that `change` rewrites.
std::vector<Edit> EachRoutineLine(const AsmListing& listing, int first, int end,
                                  LineChange change) {
  std::vector<Edit> edits;
  for (int i = first + 1; i < end; ++i) {
    std::vector<std::string> lines;
    if (change(LineText(listing, i), &lines)) edits.push_back(Edit{i, 1, lines});
  }
  return edits;
}

// Every occurrence of `from` in an entry's two set-up lines, replaced by `to`.
std::vector<Edit> EachInSetUps(const AsmListing& listing, int first, const std::string& from,
                               const std::string& to) {
  std::vector<Edit> edits;
  for (int i : {first, first + 2}) {
    const std::string& line = LineText(listing, i);
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + 1)) {
      std::string changed = line;
      changed.replace(at, from.size(), to);
      edits.push_back(Edit{i, 1, {changed}});
    }
  }
  return edits;
}

// The mnemonic swapped for another where the line's mnemonic is `from`.
bool SwapMnemonic(const std::string& line, const std::vector<std::pair<std::string, std::string>>& swaps,
                  std::vector<std::string>* out) {
  const std::string mnemonic = Mnemonic(line);
  for (const auto& [from, to] : swaps) {
    if (mnemonic == from) {
      *out = {to + line.substr(mnemonic.size())};
      return true;
    }
  }
  return false;
}

// Whether a test and the branch after it, taken or not, leave N and V clear: a tst clears V,
// and N is clear where bpl goes or bmi does not; a cmpi of the fast layout (against the value
// with the tested bit set, the bits above known) leaves the register minus the value, below
// that bit and not negative, where bcc goes or bcs does not, with no overflow.
bool ClearAfter(const std::string& test, const std::string& branch, bool taken) {
  const std::string mnemonic = Mnemonic(branch);
  const std::string sense = mnemonic.substr(0, 3);
  if (StartsWith(test, "tst.")) return taken ? sense == "bpl" : sense == "bmi";
  if (StartsWith(test, "cmpi.")) return taken ? sense == "bcc" : sense == "bcs";
  return false;
}

bool IsUnconditional(const std::string& line) {
  return StartsWith(line, "bra") || StartsWith(line, "jmp ") || line == "rts";
}

// Whether N and V are clear on every way into the labels defined on lines `label_first` to
// `label_last` (consecutive): the fall-through from the line before, and every branch to them
// in the routine, through a trampoline's bra back to the ways into the trampoline.
bool NAndVClearOnEntry(const AsmListing& listing, int first, int end, int label_first,
                       int label_last, int depth) {
  if (depth > 2) return false;
  std::vector<std::string> labels;
  for (int i = label_first; i <= label_last; ++i) labels.push_back(LabelDefinedBy(LineText(listing, i)));
  const int before = label_first - 1;
  if (before <= first + 1) return false;
  const std::string& fall = LineText(listing, before);
  if (!IsUnconditional(fall) && !ClearAfter(LineText(listing, before - 1), fall, false)) return false;
  bool entered = false;
  for (int j = first + 1; j < end; ++j) {
    const std::string& line = LineText(listing, j);
    if (!IsShortBranch(line) && !IsLongBranch(line)) continue;
    const std::vector<std::string> used = LabelsIn(line);
    if (used.empty()) continue;
    bool to_here = false;
    for (const std::string& label : labels) to_here = to_here || used.back() == label;
    if (!to_here) continue;
    entered = true;
    if (!StartsWith(line, "bra")) {
      if (!ClearAfter(LineText(listing, j - 1), line, true)) return false;
      continue;
    }
    // A bra: after the labels of a trampoline, or after a conditional branch not taken.
    int label_start = j;
    while (label_start - 1 > first && !LabelDefinedBy(LineText(listing, label_start - 1)).empty()) {
      --label_start;
    }
    if (label_start < j) {
      if (!NAndVClearOnEntry(listing, first, end, label_start, j - 1, depth + 1)) return false;
    } else if (!ClearAfter(LineText(listing, j - 2), LineText(listing, j - 1), false)) {
      return false;
    }
  }
  return entered || !IsUnconditional(fall);
}

// Whether N and V are known to be clear at line `i`: nothing between the block's labels and the
// line sets them (an addq or lea to %a0 and btst leave N and V alone), and every way into the
// block leaves them clear (NAndVClearOnEntry): the fast layout's blocks entered after a tst
// (its skip blocks of bits 7, 15 and 31, and the first one after a routine's tst.l) or after a
// cmpi.
bool NAndVClearAt(const AsmListing& listing, int first, int end, int i) {
  int label_line = i - 1;
  while (label_line > first && LabelDefinedBy(LineText(listing, label_line)).empty()) {
    const std::string& line = LineText(listing, label_line);
    if (!StartsWith(line, "addq.w ") && !StartsWith(line, "lea ") && !StartsWith(line, "btst ")) {
      return false;
    }
    --label_line;
  }
  if (LabelDefinedBy(LineText(listing, label_line)).empty()) return false;
  int label_first = label_line;
  while (label_first - 1 > first && !LabelDefinedBy(LineText(listing, label_first - 1)).empty()) {
    --label_first;
  }
  return NAndVClearOnEntry(listing, first, end, label_first, label_line, 0);
}

// A branch that follows a btst, with its condition changed (`from` and `to` without the size:
// the short branches first, then the long ones of the fast layout, each keeping its size). Not
// where N and V are known to be clear (NAndVClearAt): there ble is beq and bgt is bne
// (equivalents_test.cc).
std::vector<Edit> AfterBtst(const AsmListing& listing, int first, int end, const std::string& from,
                            const std::string& to) {
  std::vector<Edit> edits;
  for (const char* size : {".s", ".w"}) {
    for (int i = first + 2; i < end; ++i) {
      const std::string& line = LineText(listing, i);
      if (Mnemonic(line) != from + size) continue;
      if (!StartsWith(LineText(listing, i - 1), "btst ")) continue;
      if (NAndVClearAt(listing, first, end, i)) continue;
      edits.push_back(Edit{i, 1, {to + line.substr(from.size())}});
    }
  }
  return edits;
}

std::vector<Edit> BranchSense(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    return SwapMnemonic(line,
                        {{"beq.s", "bne.s"}, {"bne.s", "beq.s"}, {"bpl.s", "bmi.s"},
                         {"bmi.s", "bpl.s"}, {"beq.w", "bne.w"}, {"bne.w", "beq.w"},
                         {"bpl.w", "bmi.w"}, {"bmi.w", "bpl.w"}, {"bcc.s", "bcs.s"},
                         {"bcs.s", "bcc.s"}, {"bcc.w", "bcs.w"}, {"bcs.w", "bcc.w"}},
                        out);
  });
}

// A long branch (fast layout) in its short form: out of reach of 8 bits, which relaxation
// alone made it long for, so the assembler must reject it.
std::vector<Edit> BranchShortened(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    if (!IsLongBranch(line)) return false;
    std::string changed = line;
    changed[4] = 's';
    *out = {changed};
    return true;
  });
}

// At a cut of the fast layout, where a block ends in a conditional branch and a bra, the two
// targets exchanged.
std::vector<Edit> CutTargetsExchanged(const AsmListing& listing, int first, int end) {
  std::vector<Edit> edits;
  for (int i = first + 1; i + 1 < end; ++i) {
    const std::string& branch = LineText(listing, i);
    const std::string& jump = LineText(listing, i + 1);
    const bool conditional = (IsShortBranch(branch) || IsLongBranch(branch)) &&
                             !StartsWith(branch, "bra");
    if (!conditional || !StartsWith(jump, "bra")) continue;
    const std::vector<std::string> to = LabelsIn(branch);
    const std::vector<std::string> other = LabelsIn(jump);
    if (to.empty() || other.empty() || to.back() == other.back()) continue;
    edits.push_back(Edit{i, 2,
                         {branch.substr(0, branch.rfind(to.back())) + other.back(),
                          jump.substr(0, jump.rfind(other.back())) + to.back()}});
  }
  return edits;
}

std::vector<Edit> TestSize(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    return SwapMnemonic(line, {{"tst.l", "tst.w"}, {"tst.w", "tst.l"}, {"tst.b", "tst.w"}}, out);
  });
}

std::vector<Edit> BitNumber(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    if (!StartsWith(line, "btst #")) return false;
    std::size_t number_end = 0;
    const int bit = NumberAt(line, 5, &number_end);
    *out = {"btst #" + std::to_string(bit == 31 ? 30 : bit + 1) + line.substr(number_end)};
    return true;
  });
}

// A cmpi (fast layout) against the value its block would compare with on the other path: the
// known bit above the tested one flipped.
std::vector<Edit> ComparePrefix(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    const bool byte = StartsWith(line, "cmpi.b #");
    if (!byte && !StartsWith(line, "cmpi.w #")) return false;
    std::size_t number_end = 0;
    const int value = NumberAt(line, 7, &number_end);
    *out = {line.substr(0, 8) + std::to_string(value ^ (byte ? 0x80 : 0x8000)) +
            line.substr(number_end)};
    return true;
  });
}

// A cmpi of a wider part of the register: the word for the byte, the long for the word.
std::vector<Edit> CompareSize(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    return SwapMnemonic(line, {{"cmpi.b", "cmpi.w"}, {"cmpi.w", "cmpi.l"}}, out);
  });
}

std::vector<Edit> OrAndSwapped(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    if (StartsWith(line, "or.w %d1,")) *out = {"and.w %d2," + line.substr(9)};
    else if (StartsWith(line, "and.w %d2,")) *out = {"or.w %d1," + line.substr(10)};
    else return false;
    return true;
  });
}

std::vector<Edit> WrittenRegister(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    if (StartsWith(line, "or.w %d1,")) *out = {"or.w %d2," + line.substr(9)};
    else if (StartsWith(line, "and.w %d2,")) *out = {"and.w %d1," + line.substr(10)};
    else return false;
    return true;
  });
}

std::vector<Edit> TestedRegister(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    if (!StartsWith(line, "tst.") && !StartsWith(line, "btst ") && !StartsWith(line, "cmpi.")) {
      return false;
    }
    const std::size_t at = line.rfind("%d");
    if (at == std::string::npos || at + 2 >= line.size()) return false;
    std::string changed = line;
    changed[at + 2] = line[at + 2] == '0' ? '3' : '0';
    *out = {changed};
    return true;
  });
}

std::vector<Edit> WriteDropped(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    out->clear();
    return IsWrite(line);
  });
}

std::vector<Edit> WriteDoubled(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    *out = {line, line};
    return IsWrite(line);
  });
}

std::vector<Edit> AddressingMode(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    const std::size_t at = line.find(",(%a0)+");
    if (!IsWrite(line) || at == std::string::npos) return false;
    *out = {line.substr(0, at) + ",(%a0)" + line.substr(at + 7)};
    return true;
  });
}

std::vector<Edit> OperandSize(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    if (StartsWith(line, "or.w ")) *out = {"or.b " + line.substr(5)};
    else if (StartsWith(line, "and.w ")) *out = {"and.l " + line.substr(6)};
    else return false;
    return true;
  });
}

// The skip path's advance, 2 bytes more: adda.w in the standard layout, addq.w (its count 1 to
// 8; 8 becomes 6) or lea in the fast one.
std::vector<Edit> SkipAdvance(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    std::size_t number_end = 0;
    if (StartsWith(line, "adda.w #")) {
      const int bytes = NumberAt(line, 7, &number_end);
      *out = {"adda.w #" + std::to_string(bytes + 2) + line.substr(number_end)};
    } else if (StartsWith(line, "addq.w #")) {
      const int bytes = NumberAt(line, 7, &number_end);
      *out = {"addq.w #" + std::to_string(bytes == 8 ? 6 : bytes + 2) + line.substr(number_end)};
    } else if (StartsWith(line, "lea ") && line.find("(%a0),%a0") != std::string::npos) {
      const int bytes = std::stoi(line.substr(4));
      *out = {"lea " + std::to_string(bytes + 2) + line.substr(line.find('('))};
    } else {
      return false;
    }
    return true;
  });
}

// A short branch sent to the label defined after its own target in the routine (or before it,
// for the last label): the next run's test, the block after the right one.
std::vector<Edit> BranchTarget(const AsmListing& listing, int first, int end) {
  std::vector<std::pair<int, std::string>> labels;
  for (int i = first; i < end; ++i) {
    const std::string label = LabelDefinedBy(LineText(listing, i));
    if (!label.empty()) labels.push_back({i, label});
  }
  std::vector<Edit> edits;
  for (int i = first + 1; i < end; ++i) {
    const std::string& line = LineText(listing, i);
    if (!IsShortBranch(line) && !IsLongBranch(line)) continue;
    const std::vector<std::string> used = LabelsIn(line);
    if (used.empty()) continue;
    const std::string& target = used.back();
    std::size_t k = 0;
    while (k < labels.size() && labels[k].second != target) ++k;
    if (k == labels.size()) continue;
    const std::string& other = k + 1 < labels.size() ? labels[k + 1].second
                                                      : labels[k == 0 ? 0 : k - 1].second;
    if (other == target) continue;
    edits.push_back(Edit{i, 1, {line.substr(0, line.rfind(target)) + other}});
  }
  return edits;
}

std::vector<Edit> BraDropped(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    out->clear();
    return Mnemonic(line) == "bra.s" || Mnemonic(line) == "bra.w";
  });
}

std::vector<Edit> RtsDropped(const AsmListing& listing, int first, int end) {
  return EachRoutineLine(listing, first, end, [](const std::string& line, std::vector<std::string>* out) {
    out->clear();
    return line == "rts";
  });
}

// An rts one line earlier: before the last write of a block, before the skip path's branch.
std::vector<Edit> RtsMoved(const AsmListing& listing, int first, int end) {
  std::vector<Edit> edits;
  for (int i = first + 2; i < end; ++i) {
    if (LineText(listing, i) == "rts") {
      edits.push_back(Edit{i - 1, 2, {"rts", LineText(listing, i - 1)}});
    }
  }
  return edits;
}

std::vector<Edit> BeqToBleAfterBtst(const AsmListing& listing, int first, int end) {
  return AfterBtst(listing, first, end, "beq", "ble");
}

std::vector<Edit> BneToBgtAfterBtst(const AsmListing& listing, int first, int end) {
  return AfterBtst(listing, first, end, "bne", "bgt");
}

// The first stub's advance, 2 bytes more: adda.w, or lea in the fast layout.
std::vector<Edit> StubAdvance(const AsmListing& listing, int first, int) {
  std::vector<Edit> edits;
  const std::string& line = LineText(listing, first);
  if (StartsWith(line, "adda.w #")) {
    std::size_t number_end = 0;
    const int bytes = NumberAt(line, 7, &number_end);
    edits.push_back(Edit{first, 1, {"adda.w #" + std::to_string(bytes + 2) + line.substr(number_end)}});
  } else if (StartsWith(line, "lea ")) {
    const int bytes = std::stoi(line.substr(4));
    edits.push_back(Edit{first, 1, {"lea " + std::to_string(bytes + 2) + line.substr(line.find('('))}});
  }
  return edits;
}

// Every shift or rotation count of the second stub, one more (seven for eight).
std::vector<Edit> StubShift(const AsmListing& listing, int first, int) {
  std::vector<Edit> edits;
  const int i = first + 2;
  const std::string& line = LineText(listing, i);
  for (const char* shift : {"lsr.l #", "rol.l #", "ror.l #"}) {
    for (std::size_t at = line.find(shift); at != std::string::npos;
         at = line.find(shift, at + 1)) {
      std::size_t number_end = 0;
      const std::size_t hash = at + 6;
      const int count = NumberAt(line, hash, &number_end);
      std::string changed = line;
      changed.replace(hash + 1, number_end - hash - 1, std::to_string(count == 8 ? 7 : count + 1));
      edits.push_back(Edit{i, 1, {changed}});
    }
  }
  return edits;
}

std::vector<Edit> StubSwapDropped(const AsmListing& listing, int first, int) {
  return EachInSetUps(listing, first, "swap %d0", "nop");
}

// A set-up on another register. Not where it adds nothing (adda.w #0): that is no fault.
std::vector<Edit> StubRegister(const AsmListing& listing, int first, int) {
  std::vector<Edit> edits;
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"%a0", "%a1"},
                                 {"%d0", "%d1"}, {"%d3", "%d2"}}) {
    for (Edit& edit : EachInSetUps(listing, first, from, to)) {
      if (!StartsWith(LineText(listing, edit.first), "adda.w #0,")) edits.push_back(std::move(edit));
    }
  }
  return edits;
}

// A stub's jmp sent to the next routine of the file (the last routine's to the one before).
std::vector<Edit> JumpTarget(const AsmListing& listing, int first, int) {
  std::vector<Edit> edits;
  for (int i = first; i < first + 4; ++i) {
    const std::string& line = LineText(listing, i);
    if (!StartsWith(line, "jmp ")) continue;
    const std::vector<std::string> used = LabelsIn(line);
    if (used.size() != 1) continue;
    const auto& routines = listing.routines;
    for (std::size_t k = 0; k < routines.size(); ++k) {
      if (routines[k].label != used[0]) continue;
      const std::string& other = routines[k + 1 < routines.size() ? k + 1 : k - 1].label;
      const std::size_t at = line.find(used[0]);
      edits.push_back(Edit{i, 1, {line.substr(0, at) + other + line.substr(at + used[0].size())}});
    }
  }
  return edits;
}

// The entry and the next one, in each other's place; not where both are the same text.
std::vector<Edit> EntriesSwapped(const AsmListing& listing, int first, int) {
  if (first + 8 > static_cast<int>(listing.lines.size())) return {};
  std::vector<std::string> swapped;
  for (int i = first + 4; i < first + 8; ++i) swapped.push_back(LineText(listing, i));
  bool same = true;
  for (int i = 0; i < 4; ++i) {
    swapped.push_back(LineText(listing, first + i));
    same = same && swapped.back() == LineText(listing, first + i);
  }
  if (same) return {};
  return {Edit{first, 8, swapped}};
}

std::vector<Edit> LsrToRoxr(const AsmListing& listing, int first, int) {
  return EachInSetUps(listing, first, "lsr.l", "roxr.l");
}

std::vector<Edit> NopToStackRead(const AsmListing& listing, int first, int) {
  return EachInSetUps(listing, first, "nop", "tst.w (%sp)");
}

// The code, or the table alone, in another section than .data.
std::vector<Edit> Section(const AsmListing& listing, int, int) {
  std::vector<Edit> edits;
  if (LineText(listing, 0) == ".data") edits.push_back(Edit{0, 1, {".text"}});
  const int table = listing.table_line;
  edits.push_back(Edit{table, 1, {".text;" + LineText(listing, table)}});
  return edits;
}

}  // namespace

const std::vector<MutationKind>& MutationKinds() {
  static const std::vector<MutationKind> kinds = {
      {"branch sense", MutationScope::kRoutine, false, BranchSense},
      {"test size", MutationScope::kRoutine, false, TestSize},
      {"bit number", MutationScope::kRoutine, false, BitNumber},
      {"compare prefix", MutationScope::kRoutine, false, ComparePrefix},
      {"compare size", MutationScope::kRoutine, false, CompareSize},
      {"OR/AND swapped", MutationScope::kRoutine, false, OrAndSwapped},
      {"written register", MutationScope::kRoutine, false, WrittenRegister},
      {"tested register", MutationScope::kRoutine, false, TestedRegister},
      {"write dropped", MutationScope::kRoutine, false, WriteDropped},
      {"write doubled", MutationScope::kRoutine, false, WriteDoubled},
      {"addressing mode", MutationScope::kRoutine, false, AddressingMode},
      {"operand size", MutationScope::kRoutine, false, OperandSize},
      {"skip advance", MutationScope::kRoutine, false, SkipAdvance},
      {"branch target", MutationScope::kRoutine, false, BranchTarget},
      {"long branch shortened", MutationScope::kRoutine, false, BranchShortened},
      {"cut targets exchanged", MutationScope::kRoutine, false, CutTargetsExchanged},
      {"bra dropped", MutationScope::kRoutine, false, BraDropped},
      {"rts dropped", MutationScope::kRoutine, false, RtsDropped},
      {"rts moved", MutationScope::kRoutine, false, RtsMoved},
      {"beq to ble after btst", MutationScope::kRoutine, true, BeqToBleAfterBtst},
      {"bne to bgt after btst", MutationScope::kRoutine, true, BneToBgtAfterBtst},
      {"stub advance", MutationScope::kEntry, false, StubAdvance},
      {"stub shift", MutationScope::kEntry, false, StubShift},
      {"stub swap dropped", MutationScope::kEntry, false, StubSwapDropped},
      {"stub register", MutationScope::kEntry, false, StubRegister},
      {"jump target", MutationScope::kEntry, false, JumpTarget},
      {"entries swapped", MutationScope::kEntry, false, EntriesSwapped},
      {"lsr to roxr in a stub", MutationScope::kEntry, true, LsrToRoxr},
      {"stub nop to a stack read", MutationScope::kEntry, true, NopToStackRead},
      {"section", MutationScope::kFile, false, Section},
  };
  return kinds;
}

std::vector<std::string> ApplyEdit(const std::vector<AsmLine>& lines, int first, int end,
                                   const Edit& edit) {
  std::vector<std::string> text;
  for (int i = first; i < end; ++i) {
    if (i == edit.first) {
      for (const std::string& line : edit.lines) text.push_back(line);
    }
    if (i < edit.first || i >= edit.first + edit.count) {
      text.push_back(lines[static_cast<std::size_t>(i)].text);
    }
  }
  if (edit.count == 0 && edit.first == end) {
    for (const std::string& line : edit.lines) text.push_back(line);
  }
  return text;
}
