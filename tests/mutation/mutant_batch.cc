/*
 * Turns mutants into small blocks of assembly, puts many blocks into one source, loads the
 * assembled code into an emulated machine and hands the blocks to a visitor. BuildBlock makes a
 * block self-contained: the edited routine or entries, the routines they need, and a table of its
 * own, with labels renamed so that blocks can share a source. A mutant is known throughout by its
 * index in the caller's list, from the label suffix to the rejected list. The machine and the
 * loaded blocks serve one batch at a time, so a visitor must finish its checks, for instance with
 * CheckBlock, before it returns.
 */
#include "mutant_batch.h"

#include <algorithm>
#include <cctype>

#include "entry_layout.h"
#include "expected_effect.h"
#include "target_files.h"

namespace {

// One source holds this many lines at most: its code (about two bytes a line) stays far below
// what the machine takes.
constexpr std::size_t kBatchLines = 150000;
// How often a batch is assembled again without the blocks the assembler rejected.
constexpr int kAssemblyRounds = 3;

// Given to the assembler as the name of the source and looked for again in its messages, where it
// stands before the line number.
const char kSourceName[] = "mutants";

// Mutant 7 gets "_m7"; the index makes the suffix unique within a run.
std::string SuffixOf(std::size_t mutant) { return "_m" + std::to_string(mutant); }

std::string TableLabelOf(const std::string& suffix) { return "__table" + suffix; }

// Every label (an identifier starting with two underscores) with the suffix appended.
std::string RenameLabels(const std::string& line, const std::string& suffix) {
  // Takes whole words at a time, so two underscores inside a word do not count as the start of a
  // label. With the suffix "_m3", "bne.s __x" becomes "bne.s __x_m3" and the definition "__x:"
  // becomes "__x_m3:", so uses and definitions still meet.
  std::string renamed;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    const bool starts = c == '_' || std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (!starts) {
      renamed += line[i++];
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) != 0 ||
                                 line[end] == '_' || line[end] == '.' || line[end] == '$')) {
      ++end;
    }
    renamed += line.substr(i, end - i);
    if (line.compare(i, 2, "__") == 0) renamed += suffix;
    i = end;
  }
  return renamed;
}

// Gives nullptr for a label inside a routine, which BuildBlock relies on to tell such labels from
// those of whole routines.
const RoutineText* RoutineLabelled(const AsmListing& listing, const std::string& label) {
  for (const RoutineText& routine : listing.routines) {
    if (routine.label == label) return &routine;
  }
  return nullptr;
}

void AppendLines(const AsmListing& listing, int first, int end, std::vector<std::string>* out) {
  for (int i = first; i < end; ++i) out->push_back(LineText(listing, i));
}

// The index of the entry whose lines hold `line`.
int EntryHolding(const AsmListing& listing, int line) {
  return (line - listing.table_line - 1) / 4;
}

// A mutant's text before assembly. The heights stand in the order of the entries in the block's
// table, and the two flags say which stubs are to be run.
struct BlockText {
  std::vector<std::string> lines;
  std::vector<int> entry_heights;
  bool first_stub = true;
  bool second_stub = true;
};

// Lays a block out as code, table label, table entries. The edit is applied to the original lines,
// and labels are renamed only at the end, because the lookups in the listing need the original
// names.
BlockText BuildBlock(const AsmListing& listing, const Mutant& mutant, std::size_t id) {
  BlockText block;
  std::vector<std::string> code;
  std::vector<std::string> table;
  if (mutant.scope == MutationScope::kRoutine) {
    // The result is used without a test for nullptr, so the mutant's height must be that of a
    // routine in the listing.
    const RoutineText& routine = *RoutineOfHeight(listing, mutant.height);
    code = ApplyEdit(listing.lines, routine.first, routine.end, mutant.edit);
    // Code that no longer ends in rts runs on into whatever follows the routine in the file:
    // the next routine, or after the last one the table's first stub.
    if (code.empty() || code.back() != "rts") {
      const auto next = &routine + 1;
      if (next != listing.routines.data() + listing.routines.size()) {
        AppendLines(listing, next->first, next->end, &code);
      } else {
        // Two lines are the first entry's first stub; the routine its jmp names is brought in by
        // the loop below.
        AppendLines(listing, listing.table_line + 1, listing.table_line + 3, &code);
      }
    }
    // A changed routine is tested through the entries whose lines name its label. They are copied
    // whole, all four lines, so that the block's table keeps the spacing of the real one.
    for (const EntryText& entry : listing.entries) {
      bool reaches = false;
      // The jmp stands second in a stub, or first in a fast stub that only jumps.
      for (int i = entry.first; i < entry.first + 4; ++i) {
        for (const std::string& label : LabelsIn(LineText(listing, i))) {
          reaches = reaches || label == routine.label;
        }
      }
      if (!reaches) continue;
      AppendLines(listing, entry.first, entry.first + 4, &table);
      block.entry_heights.push_back(entry.entry_height);
    }
  } else {
    const int first_entry = EntryHolding(listing, mutant.edit.first);
    const int last_entry =
        EntryHolding(listing, mutant.edit.first + std::max(mutant.edit.count, 1) - 1);
    const int first = EntryAt(listing, first_entry).first;
    table = ApplyEdit(listing.lines, first, EntryAt(listing, last_entry).first + 4, mutant.edit);
    for (int k = first_entry; k <= last_entry; ++k) {
      block.entry_heights.push_back(EntryAt(listing, k).entry_height);
    }
    // An entry's first two lines are its first stub, the other two its second.
    const int from = (mutant.edit.first - first) % 4;
    const int to = from + (mutant.edit.count == 0 ? 1 : mutant.edit.count);
    block.first_stub = last_entry > first_entry || from < 2;
    block.second_stub = last_entry > first_entry || to > 2;
  }
  // Copies of every routine the block uses but does not hold.
  std::vector<std::string> defined;
  const auto is_defined = [&defined](const std::string& label) {
    for (const std::string& name : defined) {
      if (name == label) return true;
    }
    return false;
  };
  // Repeats until a pass adds nothing, since a routine just copied may itself name others. A
  // copied label is noted as defined at once, so no routine is added twice and the loop ends.
  for (bool added = true; added;) {
    added = false;
    for (const std::string& line : code) {
      const std::string label = LabelDefinedBy(line);
      // Labels in the block's own code are gathered before any routine is copied, so a mutated
      // routine that still defines its label is not joined by its original under the same name.
      if (!label.empty() && !is_defined(label)) defined.push_back(label);
    }
    std::vector<std::string> used;
    for (const std::vector<std::string>* lines : {&code, &table}) {
      for (const std::string& line : *lines) {
        for (const std::string& label : LabelsIn(line)) used.push_back(label);
      }
    }
    for (const std::string& label : used) {
      const RoutineText* routine = RoutineLabelled(listing, label);
      if (routine == nullptr || is_defined(label)) continue;
      AppendLines(listing, routine->first, routine->end, &code);
      defined.push_back(label);
      added = true;
    }
  }
  const std::string suffix = SuffixOf(id);
  for (const std::string& line : code) block.lines.push_back(RenameLabels(line, suffix));
  block.lines.push_back(TableLabelOf(suffix) + ":");
  for (const std::string& line : table) block.lines.push_back(RenameLabels(line, suffix));
  return block;
}

// A short branch to the very next instruction has no 8-bit form (its displacement 0 means a
// 16-bit one follows): the assembler rejects it, as it would in the file.
bool HasShortBranchToNextInstruction(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsShortBranch(lines[i])) continue;
    const std::vector<std::string> used = LabelsIn(lines[i]);
    if (used.empty()) continue;
    // Goes on only over lines that define labels, since these take no space: a branch to __x
    // followed by __y: and __x: is found, but one instruction in between ends the search.
    for (std::size_t j = i + 1; j < lines.size() && !LabelDefinedBy(lines[j]).empty(); ++j) {
      if (LabelDefinedBy(lines[j]) == used.back()) return true;
    }
  }
  return false;
}

// The mutants whose blocks hold the lines the assembler names in its messages, each with the
// messages about it.
std::vector<RejectedMutant> RejectedBlocks(const std::string& messages,
                                           const std::vector<int>& block_of_line) {
  // A message line counts only if a number follows the source's name. The mutants come out in the
  // order they are first named, with all their lines gathered in one record each.
  std::vector<RejectedMutant> rejected;
  const std::string marker = std::string(kSourceName) + ":";
  std::size_t start = 0;
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    const std::string line = messages.substr(start, end - start);
    start = end + 1;
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t number = at + marker.size();
    if (number >= line.size() || std::isdigit(static_cast<unsigned char>(line[number])) == 0) {
      continue;
    }
    // Messages count lines from 1 and the list from 0. A line number of 0 would wrap round to a
    // huge index, which the bound below drops.
    const std::size_t index = std::stoul(line.substr(number)) - 1;
    if (index >= block_of_line.size() || block_of_line[index] < 0) continue;
    const auto mutant = static_cast<std::size_t>(block_of_line[index]);
    RejectedMutant* entry = nullptr;
    for (RejectedMutant& known : rejected) {
      if (known.mutant == mutant) entry = &known;
    }
    if (entry == nullptr) {
      rejected.push_back(RejectedMutant{mutant, ""});
      // Taken only after the push_back, which may move the records.
      entry = &rejected.back();
    }
    entry->messages += line + "\n";
  }
  return rejected;
}

}  // namespace

std::string DescribeMutant(const LoadedScalerFile& loaded, const AsmListing& listing,
                           const Mutant& mutant) {
  // An edit that only inserts has no lines before and one that only deletes has none after; both
  // read "(nothing)".
  auto joined = [](const std::vector<std::string>& lines) {
    if (lines.empty()) return std::string("(nothing)");
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "`" : " / `") + line + "`";
    return text;
  };
  std::vector<std::string> before;
  for (int i = mutant.edit.first; i < mutant.edit.first + mutant.edit.count; ++i) {
    before.push_back(LineText(listing, i));
  }
  // An edit of the file as a whole belongs to no routine or entry, so its description goes
  // straight to the line number.
  const std::string unit =
      mutant.scope == MutationScope::kFile
          ? ""
          : (mutant.scope == MutationScope::kRoutine ? "routine height " : "entry height ") +
                std::to_string(mutant.height) + ", ";
  return loaded.path + ", " + unit + "line " +
         std::to_string(LineAt(listing, mutant.edit.first).file_line) + ": " + joined(before) +
         " -> " + joined(mutant.edit.lines);
}

std::string BlockRoutineLabel(const ScalerFileDescription& file, int routine_height,
                              const LoadedBlock& block) {
  // Has to match what RenameLabels made of the routine's label, the suffix appended at its end, or
  // the lookup in the symbols fails.
  return RoutineLabel(file, routine_height) + block.suffix;
}

// False, with the reason in the error, when the machine does not open, a mutant is reached by no
// entry, or a batch cannot be assembled or loaded; batches already visited stay visited. A mutant
// the assembler rejects is no failure in itself: it is appended to the rejected list and never
// reaches the visitor.
bool RunMutantBlocks(const LoadedScalerFile& loaded, const AsmListing& listing,
                     const std::vector<Mutant>& mutants, const BlockVisitor& visit,
                     std::vector<RejectedMutant>* rejected, std::string* error) {
  ScalerMachine scaler;
  if (!OpenScalerMachine(loaded.file->kind, loaded.path, {}, &scaler, error)) return false;
  std::vector<BlockText> blocks;
  blocks.reserve(mutants.size());
  for (std::size_t m = 0; m < mutants.size(); ++m) {
    blocks.push_back(BuildBlock(listing, mutants[m], m));
    // A block no entry reaches would pass for caught with no call made.
    if (blocks.back().entry_heights.empty()) {
      *error = "no entry reaches " + DescribeMutant(loaded, listing, mutants[m]);
      // From here on the machine is open, so every way out has to close it.
      CloseScalerMachine(&scaler);
      return false;
    }
  }

  // Blocks the assembler will likely reject go into batches of their own, so that the others
  // assemble at the first go. Each block is looked at once: its lines are many.
  std::vector<bool> likely_rejected(blocks.size());
  for (std::size_t m = 0; m < blocks.size(); ++m) {
    likely_rejected[m] = HasShortBranchToNextInstruction(blocks[m].lines);
  }
  std::vector<std::size_t> order;
  // Two passes give the likely rejected blocks first, each group in the order of the caller's
  // list.
  for (bool rejected_first : {true, false}) {
    for (std::size_t m = 0; m < blocks.size(); ++m) {
      if (likely_rejected[m] == rejected_first) order.push_back(m);
    }
  }

  bool ok = true;
  std::size_t next = 0;
  while (ok && next < order.size()) {
    // One batch: as many blocks as fit, of one group.
    std::vector<std::size_t> members;
    std::size_t lines = 0;
    const bool group = likely_rejected[order[next]];
    // The first block is taken whatever its size; otherwise one longer than the limit would never
    // fit and the outer loop would not advance. After that the sum must stay below the limit:
    // 149000 lines and a block of 1000 make 150000, so that block starts the next batch.
    while (next < order.size() &&
           (members.empty() || (lines + blocks[order[next]].lines.size() < kBatchLines &&
                                likely_rejected[order[next]] == group))) {
      lines += blocks[order[next]].lines.size();
      members.push_back(order[next++]);
    }
    // Declared outside the rounds because the loaded blocks point at it while the visitor runs.
    AssembledCode code;
    for (int round = 0;; ++round) {
      std::string text = ".data\n";
      // Holds the mutant of each source line; the -1 stands for the opening ".data" line, which
      // belongs to none.
      std::vector<int> block_of_line = {-1};
      for (std::size_t m : members) {
        for (const std::string& line : blocks[m].lines) {
          text += line + "\n";
          block_of_line.push_back(static_cast<int>(m));
        }
      }
      std::string messages;
      if (AssembleText(ConfiguredToolPaths(), text, &code, &messages, kSourceName)) break;
      const std::vector<RejectedMutant> bad = RejectedBlocks(messages, block_of_line);
      // With no block named there is nothing to drop, and another round would fail alike. Rounds
      // 0, 1 and 2 are the most there are: a third failure ends the whole run.
      if (bad.empty() || round + 1 == kAssemblyRounds) {
        *error = loaded.path + ": a batch of mutants does not assemble: " + messages;
        ok = false;
        break;
      }
      std::vector<std::size_t> kept;
      for (std::size_t m : members) {
        bool is_bad = false;
        for (const RejectedMutant& b : bad) is_bad = is_bad || b.mutant == m;
        if (!is_bad) kept.push_back(m);
      }
      for (const RejectedMutant& b : bad) rejected->push_back(b);
      // The next round builds the text and its line list afresh from the members left. If all were
      // rejected, the visitor can get an empty list.
      members = kept;
    }
    if (!ok) break;
    // Replaces the code of the batch before, so table offsets from an earlier visit no longer
    // hold.
    if (!ReplaceScalerCode(&scaler, code.data, error)) {
      ok = false;
      break;
    }
    std::vector<LoadedBlock> loaded_blocks;
    for (std::size_t m : members) {
      LoadedBlock block;
      block.mutant = m;
      block.code = &code;
      block.suffix = SuffixOf(m);
      // The label is sure to be there, as BuildBlock writes one into every block that was
      // assembled.
      block.table = code.symbols.at(TableLabelOf(block.suffix));
      block.entry_heights = blocks[m].entry_heights;
      block.first_stub = blocks[m].first_stub;
      block.second_stub = blocks[m].second_stub;
      loaded_blocks.push_back(block);
    }
    visit(&scaler, loaded_blocks);
  }
  CloseScalerMachine(&scaler);
  return ok;
}

// Returns "" when all passes, else the first failure in table order. Without the early stop the
// later entries are still run, which only adds to the calls. The count is added to and never
// reset, so the caller sets its start.
std::string CheckBlock(ScalerMachine* scaler, const LoadedBlock& block,
                       const LoadedScalerFile& loaded, bool stop_at_first_failure,
                       long* calls) {
  const ScalerFileDescription& file = *loaded.file;
  std::string first_failure;
  for (std::size_t slot = 0; slot < block.entry_heights.size(); ++slot) {
    const int entry = block.entry_heights[slot];
    // The slot is the entry's place in the block's own table, not in the file's: a block holding
    // only entry heights 40 and 42 has them in slots 0 and 1.
    const uint32_t entry_offset = block.table + static_cast<uint32_t>(kEntryBytes * slot);
    const int routine = RoutineServingEntry(file.kind, entry);
    const std::string label = BlockRoutineLabel(file, routine, block);
    const auto symbol = block.code->symbols.find(label);
    std::string failure;
    if (symbol == block.code->symbols.end()) {
      failure = "entry height " + std::to_string(entry) + ": no routine " + label;
    } else {
      // Where the stubs jump is checked in the assembled code before anything runs; the layout
      // decides whether a stub may begin with its jmp.
      failure = CheckEntryJumps(*block.code, entry_offset, symbol->second, label,
                                TargetFileOf(file.kind, loaded.layout).jump_first);
      if (!failure.empty()) failure = "entry height " + std::to_string(entry) + ", " + failure;
    }
    for (Stub stub : {Stub::kFirst, Stub::kSecond}) {
      // A wrong jump, or a failure of the first stub, ends the checks of this entry, even when the
      // other entries are to go on.
      if (!failure.empty()) break;
      // Skips a stub the mutant's edit did not touch.
      if (!(stub == Stub::kFirst ? block.first_stub : block.second_stub)) continue;
      const uint32_t stub_offset = entry_offset + (stub == Stub::kFirst ? 0 : kStubBytes);
      const StubVerdict verdict = CheckStub(scaler, entry, stub, stub_offset, stop_at_first_failure);
      *calls += verdict.calls;
      failure = verdict.first_failure;
    }
    if (failure.empty()) continue;
    if (first_failure.empty()) first_failure = failure;
    if (stop_at_first_failure) break;
  }
  return first_failure;
}
