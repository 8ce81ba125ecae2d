/*
 * Builds calls from source patterns, works out the registers and memory they must leave, and words
 * the first difference a machine shows. PatternCallsOf lists the calls, MakeMachineCall gives one
 * a random state on entry, and after a machine has run it ComparePatternCall sets the result
 * against that same entry state with the expected effect applied. The MachineCall that ran must
 * therefore be the one passed to the comparison. LoadWithFault and NamesTheFaultyEntry do the same
 * service for a deliberately changed copy, which is recognised by the wording of the descriptions.
 */
#include "machine_calls.h"

#include <sstream>
#include <vector>

#include "hex.h"
#include "run_tool.h"
#include "target_files.h"

namespace {

// std::to_string brings its own minus sign, so only zero and above get a plus: -2 gives "word -2
// from %a0", 3 gives "word +3 from %a0".
std::string WordName(int word) {
  return "word " + std::string(word < 0 ? "" : "+") + std::to_string(word) + " from %a0";
}

// Takes the numbering of MachineState::registers: 0 to 7 are the data registers, 8 to 15 the
// address registers, so 8 is %a0 and 15 is %a7.
std::string RegisterName(int index) {
  return std::string(index < 8 ? "%d" : "%a") + std::to_string(index % 8);
}

// The effect depends on the file's kind, the entry, the stub and the pattern alone; the random OR
// and AND words come in only when MachineStateOf applies the writes.
ExpectedEffect ExpectedEffectOf(const PatternCall& call) {
  return ExpectEffect(call.file->file->kind, call.entry_height, call.stub,
                      ScalerInput{call.pattern->colour, call.pattern->mask});
}

// The target checks' patterns, kept for the whole process: calls point at them.
const std::vector<SourcePattern>& MachinePatterns(ScalerKind kind) {
  static const std::vector<SourcePattern> opaque = OpaquePatterns();
  static const std::vector<SourcePattern> transparent = TransparentPatterns();
  return kind == ScalerKind::kOpaque ? opaque : transparent;
}

// The state a call with this effect must leave, from `given` and the machine's %a0 and stack
// pointer on entry.
MachineState MachineStateOf(const ExpectedEffect& effect, const MachineCall& given,
                            uint32_t a0_on_entry, uint32_t a7_on_entry) {
  MachineState state;
  // Registers: the stub's changes to %d0 (and %d3), %a0 past the last word, the rest as given.
  for (int i = 0; i < 8; ++i) state.registers[i] = given.d[i];
  // %a0 and %a7 are left out: the machine chooses them, so they are filled in below from its
  // values on entry.
  for (int i = 1; i < 7; ++i) state.registers[8 + i] = given.a[i];
  // Must follow the loops above, which put the values given on entry into these two registers.
  state.registers[0] = effect.d0;
  state.registers[3] = effect.d3;
  // Words are two bytes, so from 0x1000 an end word of 3 gives 0x1006. The sum is signed and 64
  // bits wide so that an end word below %a0 works too, and the cast brings it back to 32 bits.
  state.registers[8] =
      static_cast<uint32_t>(static_cast<int64_t>(a0_on_entry) + 2 * effect.end_word);
  state.registers[15] = a7_on_entry;
  // The area: each expected word changed by its OR or AND, every other word as it was.
  state.area = given.area;
  for (const WordWrite& write : effect.writes) {
    // Words are counted from %a0 and may be negative, while the area begins kCallWordsBeforeA0
    // words below it. The change is made in place, so a second write to the same word would build
    // on the first; the cast keeps only the lower half of %d1 or %d2 in play.
    uint16_t& word = state.area[static_cast<std::size_t>(kCallWordsBeforeA0 + write.word)];
    word = static_cast<uint16_t>(write.op == WordOp::kOr ? word | given.d[1] : word & given.d[2]);
  }
  return state;
}

}  // namespace

// Both ends are included, and the step of 2 keeps the heights even only if the first one is. The
// calls hold the address of the file, so it must outlive them.
std::vector<PatternCall> PatternCallsOf(const LoadedScalerFile& file, Stub stub, int first_entry,
                                        int last_entry) {
  std::vector<PatternCall> calls;
  for (int entry = first_entry; entry <= last_entry; entry += 2) {
    for (const SourcePattern& pattern : MachinePatterns(file.file->kind)) {
      calls.push_back({&file, entry, stub, &pattern});
    }
  }
  return calls;
}

// The draws come in a fixed order, and their number does not depend on the pattern, so a generator
// in the same state gives the same other registers, flags and area for any pattern.
MachineCall MakeMachineCall(const PatternCall& call, int piece, std::mt19937& random) {
  MachineCall machine_call;
  machine_call.piece = piece;
  // The offset counts from the start of this file's own code, so the piece passed in must be the
  // one that holds that file.
  machine_call.entry =
      StubCodeOffset(*call.file, call.entry_height, call.stub == Stub::kFirst ? 1 : 2);
  for (uint32_t& d : machine_call.d) d = static_cast<uint32_t>(random());
  for (uint32_t& a : machine_call.a) a = static_cast<uint32_t>(random());
  // Set after the random fill, which would otherwise overwrite the pattern's bits.
  machine_call.d[0] = call.pattern->colour;
  machine_call.d[3] = call.pattern->mask;
  // Keeps the five condition-code bits X, N, Z, V and C.
  machine_call.ccr = static_cast<uint8_t>(random() & 0x1f);
  machine_call.area.resize(kCallAreaWords);
  for (uint16_t& word : machine_call.area) word = static_cast<uint16_t>(random());
  return machine_call;
}

std::string DescribePatternCall(const PatternCall& call) {
  const ScalerKind kind = call.file->file->kind;
  std::ostringstream text;
  text << call.file->path << ", entry height " << call.entry_height << " (routine "
       << RoutineServingEntry(kind, call.entry_height) << "), " << StubName(call.stub)
       << ", pattern \"" << call.pattern->name << "\" (%d0=" << Hex(call.pattern->colour);
  if (kind == ScalerKind::kTransparent) text << ", %d3=" << Hex(call.pattern->mask);
  text << "): ";
  return text.str();
}

std::string DescribeRunFailure(const std::vector<PatternCall>& calls,
                               const MachineFailure& failure) {
  // A negative call number means that no call was running; any other is an index, so the list must
  // be the one the run was made from, counted from the same first call.
  return (failure.call >= 0 ? DescribePatternCall(calls[static_cast<std::size_t>(failure.call)])
                            : "") +
         failure.message;
}

MachineState ExpectMachineState(const PatternCall& call, const MachineCall& given,
                                uint32_t a0_on_entry, uint32_t a7_on_entry) {
  return MachineStateOf(ExpectedEffectOf(call), given, a0_on_entry, a7_on_entry);
}

// Checks the registers first, then the system byte, then the area, and stops at the first
// difference, so a wrong register hides any wrong words.
std::string ComparePatternCall(const PatternCall& call, const MachineCall& given,
                               const MachineCallResult& result) {
  const ExpectedEffect effect = ExpectedEffectOf(call);
  const MachineState want =
      MachineStateOf(effect, given, result.a0_on_entry, result.a7_on_entry);
  // The description is written only for a call that fails: most calls pass.
  std::ostringstream message;
  // Holds the message by reference, so it must be called after the difference has been written
  // there.
  auto failed = [&] { return DescribePatternCall(call) + message.str(); };

  for (int i = 0; i < 16; ++i) {
    const uint32_t got = i < 8 ? result.d[i] : result.a[i - 8];
    if (got == want.registers[i]) continue;
    message << RegisterName(i) << " is " << Hex(got) << ", expected " << Hex(want.registers[i]);
    // A wrong %a0 means the routine ended at another word than expected, so the expected end and
    // number of writes are added.
    if (i == 8) {
      message << " (" << WordName(effect.end_word) << ", after " << effect.writes.size()
              << " words written)";
    }
    return failed();
  }
  // Only the upper byte has to survive: from 0x2700 on entry, 0x2704 passes, since just the
  // condition codes differ, and 0x2000 fails.
  if ((result.sr & 0xff00) != (result.sr_on_entry & 0xff00)) {
    message << "the system byte of %sr changed from " << Hex(result.sr_on_entry, 4) << " to "
            << Hex(result.sr, 4);
    return failed();
  }

  const uint32_t d1 = given.d[1];
  const uint32_t d2 = given.d[2];
  for (std::size_t index = 0; index < static_cast<std::size_t>(kCallAreaWords); ++index) {
    if (result.area[index] == want.area[index]) continue;
    // Turns the area index back into a distance from %a0, the way the expected writes count their
    // words.
    const int word = static_cast<int>(index) - kCallWordsBeforeA0;
    // Stays "untouched" when no expected write names this word, which is how a stray write to a
    // guard word reads in the message.
    std::string how = "untouched";
    for (const WordWrite& write : effect.writes) {
      if (write.word != word) continue;
      how = Hex(given.area[index], 4) + (write.op == WordOp::kOr
                                             ? " ORed with " + Hex(d1 & 0xffff, 4)
                                             : " ANDed with " + Hex(d2 & 0xffff, 4));
    }
    message << WordName(word) << " is " << Hex(result.area[index], 4) << ", expected "
            << Hex(want.area[index], 4) << " (" << how << ")";
    return failed();
  }
  return "";
}

BothLayouts BothLayoutsOf(ScalerKind kind) {
  BothLayouts both;
  for (const ScalerLayout layout : kScalerLayouts) {
    const LoadedScalerFile& loaded = LoadTargetFile(kind, layout);
    if (!loaded.ok) {
      // The early return leaves ok false and may leave the first layout in the lists, so ok has to
      // be looked at before the files are used.
      both.error = loaded.error;
      return both;
    }
    both.files.push_back(&loaded);
    both.code.push_back(CodePiece{loaded.path, &loaded.code});
  }
  both.ok = true;
  return both;
}

LoadedScalerFile LoadWithFault(const LineFault& fault) {
  LoadedScalerFile failed;
  const std::string path = TargetFileOf(fault.kind, ScalerLayout::kStandard).default_path;
  const std::string anchor = fault.anchor;
  const std::string from = fault.from;
  std::string source;
  if (!ReadWholeFile(path, &source, &failed.error)) return failed;
  // The newlines on both sides make this match a whole line and not part of a longer one.
  const std::size_t after = source.find("\n" + anchor + "\n");
  // The search starts at the newline before the anchor, and a newline may close one line and open
  // the next, so a line directly below the anchor is found as well.
  const std::size_t at =
      after == std::string::npos ? after : source.find("\n" + from + "\n", after);
  if (at == std::string::npos) {
    failed.error = path + ": no line \"" + from + "\" after the line \"" + anchor + "\"";
    return failed;
  }
  // The match begins at the newline before the line, hence the 1; both newlines stay and only the
  // text between them changes.
  source.replace(at + 1, from.size(), fault.to);
  return LoadScalerText(DescriptionOf(fault.kind), "faulty copy", source);
}

// Looks for the opening words that DescribePatternCall writes for the copy's path and entry, so a
// change of wording there must be made here too.
bool NamesTheFaultyEntry(const LineFault& fault, const std::string& difference) {
  return difference.find("faulty copy, entry height " + std::to_string(fault.entry_height)) !=
         std::string::npos;
}
