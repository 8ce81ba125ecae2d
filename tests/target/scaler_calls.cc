/*
 * Runs assembled scaler code in an emulated 68000, one stub call at a time, and compares what it
 * did with the effect worked out from the calling convention. CheckStub takes a stub through the
 * patterns of its kind; for each, CheckCall draws the start state, runs the call and stops at the
 * first difference in registers, memory, writes or reads. A machine must be opened, which loads
 * its code, before a call; it then serves many calls, since each one first rewrites the buffer and
 * its guard words. The comparisons return an empty string for agreement.
 */
#include "scaler_calls.h"

#include <sstream>
#include <utility>

#include "hex.h"
#include "incoming_flags.h"

namespace {

constexpr uint32_t kCodeAddress = 0x10000;
// %a0 on entry. Guard words on both sides are checked like the buffer; a call writes at most 49
// words from here. Buffer and stack lie above the largest code the machine takes.
constexpr uint32_t kBufferAddress = 0xe0100;
constexpr int kGuardWords = 64;
constexpr int kBufferWords = 64;
// Word numbers count from %a0, so the checked range is words -64 to 127: 192 words, at addresses
// 0xe0080 to 0xe01ff.
constexpr int kFirstWord = -kGuardWords;
constexpr int kEndWord = kBufferWords + kGuardWords;
constexpr uint32_t kStackTop = 0xf0000;
constexpr uint32_t kReturnSlot = kStackTop - 4;  // where the return address lies during a call
// The longest routine runs a few hundred instructions.
constexpr uint64_t kMaxInstructions = 20000;

// The lower guard words count as part of the buffer here: code reaching into them would be
// overwritten when a call's start state is written to memory.
static_assert(kCodeAddress + kMostScalerCodeBytes <= kBufferAddress - 2 * kGuardWords,
              "code and buffer overlap");

// The minus sign comes from to_string, so only the plus is added: -3 gives "word -3 from %a0" and
// 0 gives "word +0 from %a0".
std::string WordName(int word) {
  return "word " + std::string(word < 0 ? "" : "+") + std::to_string(word) + " from %a0";
}

// Signed arithmetic, because the guard words before the buffer have negative numbers: word -1 lies
// at 0xe00fe.
uint32_t AddressOfWord(int word) {
  return static_cast<uint32_t>(static_cast<int64_t>(kBufferAddress) + 2 * word);
}

// A word's place in the vectors that hold the buffer and its guard words.
std::size_t IndexOfWord(int word) { return static_cast<std::size_t>(word - kFirstWord); }

// What lies at an address the code touched, for messages.
std::string PlaceOf(uint32_t address) {
  const int64_t offset = static_cast<int64_t>(address) - kBufferAddress;
  // The signed offset puts an address below the buffer at a negative word instead of wrapping:
  // 0xe00fe gives offset -2, word -1. An odd address is no word's start and ends up as plain hex.
  if (offset >= 2 * kFirstWord && offset < 2 * kEndWord && offset % 2 == 0) {
    return Hex(address, 6) + " (" + WordName(static_cast<int>(offset / 2)) + ")";
  }
  if (address >= kReturnSlot && address < kStackTop) {
    return Hex(address, 6) + " (the return address on the stack)";
  }
  if (address >= kCodeAddress && address < kCodeAddress + kMostScalerCodeBytes) {
    return Hex(address, 6) + " (code offset " + Hex(address - kCodeAddress, 4) + ")";
  }
  return Hex(address, 6);
}

// Indices 0 to 7 are the data registers and 8 to 15 the address registers, as in RegisterOf, so
// index 8 is %a0.
std::string RegisterName(int index) {
  return std::string(index < 8 ? "%d" : "%a") + std::to_string(index % 8);
}

// The casts drop the upper halves of %d1 and %d2, as or.w and and.w do. With 0x0f00 in the low
// half of %d1, an OR turns 0x00f0 into 0x0ff0.
uint16_t ApplyOp(uint16_t word, WordOp op, uint32_t d1, uint32_t d2) {
  return op == WordOp::kOr ? static_cast<uint16_t>(word | d1) : static_cast<uint16_t>(word & d2);
}

uint32_t RegisterOf(const M68kRegisters& registers, int index) {
  return index < 8 ? registers.d[index] : registers.a[index - 8];
}

bool SameAccess(const M68kAccess& a, const M68kAccess& b) {
  return a.kind == b.kind && a.address == b.address && a.size == b.size && a.value == b.value;
}

std::string DescribeAccess(const M68kAccess& access) {
  return std::string(access.kind == M68kAccessKind::kRead ? "read" : "write") + " of " +
         std::to_string(access.size) + " bytes at " + PlaceOf(access.address) +
         (access.kind == M68kAccessKind::kWrite ? " (" + Hex(access.value) + ")" : "");
}

// The data accesses of a call: each word written is read just before (the read-modify-write of
// or.w and and.w), and besides those the code reads only the return address, once, with rts.
std::string CheckReads(const std::vector<M68kAccess>& accesses) {
  int return_reads = 0;
  for (std::size_t i = 0; i < accesses.size(); ++i) {
    const M68kAccess& access = accesses[i];
    if (access.kind == M68kAccessKind::kWrite) {
      // A write looks back and a read looks ahead, so the accesses must form adjacent pairs. Read,
      // write, write of one word fails at the second write, whose predecessor is no read; a write
      // at index 0 fails for want of any predecessor.
      const bool after_its_read = i > 0 && accesses[i - 1].kind == M68kAccessKind::kRead &&
                                  accesses[i - 1].address == access.address &&
                                  accesses[i - 1].size == access.size;
      if (!after_its_read) {
        return "a " + DescribeAccess(access) + " without a read of the word just before it";
      }
      continue;
    }
    // The return address has to appear in the log as a single 4-byte read; two 2-byte reads of it
    // would not match here.
    if (access.address == kReturnSlot && access.size == 4) {
      ++return_reads;
      continue;
    }
    const bool modified = i + 1 < accesses.size() &&
                          accesses[i + 1].kind == M68kAccessKind::kWrite &&
                          accesses[i + 1].address == access.address &&
                          accesses[i + 1].size == access.size;
    if (!modified) {
      return "a " + DescribeAccess(access) +
             ", which is neither the return address nor a word it then writes";
    }
  }
  if (return_reads != 1) {
    return "the return address was read " + std::to_string(return_reads) +
           " times, expected once (by rts)";
  }
  return "";
}

}  // namespace

bool OpenScalerMachine(ScalerKind kind, const std::string& name, const std::vector<uint8_t>& code,
                       ScalerMachine* scaler, std::string* error) {
  scaler->kind = kind;
  scaler->name = name;
  // CheckReads needs the reads in the access log, so this is set before any call can run.
  scaler->machine.log_reads = true;
  // Tested before the machine is opened, so on this path there is nothing to load into. The limit
  // is the one the static_assert relies on to keep code off the buffer.
  if (code.size() > kMostScalerCodeBytes) {
    *error = name + ": " + std::to_string(code.size()) + " bytes of code, more than the machine takes";
    return false;
  }
  // The image is loaded only once the machine is open; whichever step fails, the result is false.
  return OpenMachine(&scaler->machine, error) &&
         LoadImage(&scaler->machine, kCodeAddress, code, error);
}

// Puts other code at the same base address in a machine that is already open. Kind and name stay
// as they were, so the new code must be of the same kind: CheckCall takes its expectations from
// the kind and puts the old name in its messages.
bool ReplaceScalerCode(ScalerMachine* scaler, const std::vector<uint8_t>& code,
                       std::string* error) {
  if (code.size() > kMostScalerCodeBytes) {
    *error = std::to_string(code.size()) + " bytes of code, more than the machine takes";
    return false;
  }
  return ReplaceImages(&scaler->machine, kCodeAddress, code, error);
}

void CloseScalerMachine(ScalerMachine* scaler) { CloseMachine(&scaler->machine); }

// The number of random draws does not depend on the pattern, so the start state of the i-th call
// after seeding depends on the seed and i alone. Registers get random values so that a routine
// which changes one it should keep, or counts on a value it was not given, is likely to show.
PreparedCall PrepareCall(uint32_t stub_offset, const SourcePattern& pattern, uint32_t ccr,
                         std::mt19937& random) {
  PreparedCall prepared;
  M68kCall& call = prepared.call;
  call.entry = kCodeAddress + stub_offset;
  call.max_instructions = kMaxInstructions;
  for (uint32_t& d : call.registers.d) d = static_cast<uint32_t>(random());
  for (uint32_t& a : call.registers.a) a = static_cast<uint32_t>(random());
  // The fixed registers are set after the draws, over the random values, which keeps the sequence
  // of draws the same. %d3 gets the pattern's mask for opaque code too, where it must come back
  // unchanged.
  call.registers.d[0] = pattern.colour;
  call.registers.d[3] = pattern.mask;
  call.registers.a[0] = kBufferAddress;
  call.registers.a[7] = kStackTop;
  call.registers.sr = ccr & kM68kCcrMask;  // user mode
  prepared.buffer.resize(kEndWord - kFirstWord);
  for (uint16_t& word : prepared.buffer) word = static_cast<uint16_t>(random());
  return prepared;
}

// Leaves the prepared call as it was, so the same one can be run on two machines and the outcomes
// given to CompareOutcomes.
CallOutcome RunPreparedCall(ScalerMachine* scaler, const PreparedCall& prepared) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * prepared.buffer.size());
  // Words go into memory high byte first, whatever the byte order of the host; the loop after the
  // call reverses this.
  for (uint16_t word : prepared.buffer) {
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
  }
  WriteMemory(&scaler->machine, AddressOfWord(kFirstWord), bytes.data(),
              static_cast<uint32_t>(bytes.size()));
  CallOutcome outcome;
  outcome.result = CallSubroutine(&scaler->machine, prepared.call);
  // Read back whether or not the call returned, so the outcome holds a full buffer even after a
  // fault.
  ReadMemory(&scaler->machine, AddressOfWord(kFirstWord), bytes.data(),
             static_cast<uint32_t>(bytes.size()));
  outcome.buffer.resize(prepared.buffer.size());
  for (std::size_t i = 0; i < outcome.buffer.size(); ++i) {
    outcome.buffer[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  return outcome;
}

std::string CompareOutcomes(const CallOutcome& a, const CallOutcome& b) {
  // Two calls that end with the same fault are not yet equal: their registers, buffers and
  // accesses are still compared below.
  if (a.result.returned != b.result.returned || a.result.fault != b.result.fault) {
    return "one ends with \"" + a.result.fault + "\", the other with \"" + b.result.fault + "\"";
  }
  for (int i = 0; i < 16; ++i) {
    const uint32_t x = RegisterOf(a.result.registers, i);
    const uint32_t y = RegisterOf(b.result.registers, i);
    if (x != y) return RegisterName(i) + " is " + Hex(x) + " against " + Hex(y);
  }
  // The flags in the low byte are left out, so two routines may differ in the condition codes they
  // return.
  if ((a.result.registers.sr & 0xff00) != (b.result.registers.sr & 0xff00)) {
    return "the system byte of %sr differs";
  }
  // Indexes both buffers by the size of the first, so they must be equally long, as they are when
  // both come from calls made by PrepareCall.
  for (std::size_t i = 0; i < a.buffer.size(); ++i) {
    if (a.buffer[i] != b.buffer[i]) {
      return WordName(static_cast<int>(i) + kFirstWord) + " is " + Hex(a.buffer[i], 4) +
             " against " + Hex(b.buffer[i], 4);
    }
  }
  const std::vector<M68kAccess>& x = a.result.accesses;
  const std::vector<M68kAccess>& y = b.result.accesses;
  // Runs to the end of the longer list. With 3 accesses against 2, index 2 is reported with
  // "missing" for the shorter one.
  for (std::size_t i = 0; i < x.size() || i < y.size(); ++i) {
    if (i < x.size() && i < y.size() && SameAccess(x[i], y[i])) continue;
    return "access " + std::to_string(i) + " is " +
           (i < x.size() ? "a " + DescribeAccess(x[i]) : "missing") + " against " +
           (i < y.size() ? "a " + DescribeAccess(y[i]) : "missing");
  }
  return "";
}

std::string CheckCall(ScalerMachine* scaler, int entry_height, Stub stub, uint32_t stub_offset,
                      const SourcePattern& pattern, uint32_t ccr, std::mt19937& random) {
  const ScalerKind kind = scaler->kind;
  const bool transparent = kind == ScalerKind::kTransparent;
  const PreparedCall prepared = PrepareCall(stub_offset, pattern, ccr, random);
  const M68kCall& call = prepared.call;
  const ExpectedEffect effect =
      ExpectEffect(kind, entry_height, stub, ScalerInput{pattern.colour, pattern.mask});
  const CallOutcome outcome = RunPreparedCall(scaler, prepared);
  const M68kCallResult& result = outcome.result;

  // The message's head, made only for a call that fails.
  const auto failed = [&](const std::string& difference) {
    std::ostringstream message;
    message << scaler->name << ", entry height " << entry_height << " (routine "
            << effect.routine_height << "), " << StubName(stub) << ", pattern \"" << pattern.name
            << "\" (%d0=" << Hex(pattern.colour);
    if (transparent) message << ", %d3=" << Hex(pattern.mask);
    message << "), from " << DescribeCcr(ccr) << ": " << difference;
    return message.str();
  };

  // Must come first: the checks below compare the state after a completed return.
  if (!result.returned) return failed(result.fault);

  // Registers: the stub's changes to %d0 (and %d3), %a0 past the last word, the rest as given.
  M68kRegisters expected = call.registers;
  expected.d[0] = effect.d0;
  expected.d[3] = effect.d3;
  // An end word of 48 expects %a0 at 0xe0100 + 96 = 0xe0160. %a7 keeps its value from the call, so
  // it must be back at the stack top once the return address is popped.
  expected.a[0] = AddressOfWord(effect.end_word);
  for (int i = 0; i < 16; ++i) {
    const uint32_t got = RegisterOf(result.registers, i);
    const uint32_t want = RegisterOf(expected, i);
    if (got == want) continue;
    std::string difference = RegisterName(i) + " is " + Hex(got) + ", expected " + Hex(want);
    if (i == 8) {
      difference += " (" + WordName(effect.end_word) + ", after " +
                    std::to_string(effect.writes.size()) + " words written)";
    }
    return failed(difference);
  }
  // Only the system byte has to survive; the condition codes may come back with any value.
  if ((result.registers.sr & 0xff00) != (call.registers.sr & 0xff00)) {
    return failed("the system byte of %sr changed to " + Hex(result.registers.sr, 4));
  }

  // Memory: each expected word changed by its OR or AND, every other word as it was.
  std::vector<uint16_t> want_words = prepared.buffer;
  std::vector<int> want_writes(want_words.size(), 0);
  const uint32_t d1 = call.registers.d[1];
  const uint32_t d2 = call.registers.d[2];
  for (const WordWrite& write : effect.writes) {
    const std::size_t index = IndexOfWord(write.word);
    // %d1 and %d2 as given to the call serve as operands, which holds because the register check
    // above has shown that both came back unchanged and the expected effect never alters them.
    want_words[index] = ApplyOp(want_words[index], write.op, d1, d2);
    ++want_writes[index];
  }
  for (int word = kFirstWord; word < kEndWord; ++word) {
    const std::size_t index = IndexOfWord(word);
    if (outcome.buffer[index] == want_words[index]) continue;
    std::string how = "untouched";
    for (const WordWrite& write : effect.writes) {
      if (write.word != word) continue;
      how = Hex(prepared.buffer[index], 4) +
            (write.op == WordOp::kOr ? " ORed with " + Hex(d1 & 0xffff, 4)
                                     : " ANDed with " + Hex(d2 & 0xffff, 4));
    }
    return failed(WordName(word) + " is " + Hex(outcome.buffer[index], 4) + ", expected " +
                  Hex(want_words[index], 4) + " (" + how + ")");
  }

  // Writes: one word-sized write to each expected word and none anywhere else, including
  // writes that left a word as it was and writes to the code or the stack.
  std::vector<int> got_writes(want_words.size(), 0);
  // This works from the logged writes, not from memory, since ANDing 0x0000 with anything leaves
  // no trace in the buffer.
  for (const M68kWrite& write : result.writes) {
    const int64_t offset = static_cast<int64_t>(write.address) - kBufferAddress;
    const bool in_buffer = write.size == 2 && offset % 2 == 0 && offset >= 2 * kFirstWord &&
                           offset < 2 * kEndWord;
    if (!in_buffer) {
      return failed("a " + std::to_string(write.size) + "-byte write at " +
                    PlaceOf(write.address) + " (" + Hex(write.value) +
                    "), outside the buffer's words");
    }
    // The range test above keeps this index inside the vector: word -64 gives index 0 and word 127
    // gives index 191.
    ++got_writes[IndexOfWord(static_cast<int>(offset / 2))];
  }
  // ORing or ANDing a word twice gives the same value as doing it once, so a word drawn twice
  // passes the memory check and shows only in this count.
  for (int word = kFirstWord; word < kEndWord; ++word) {
    const std::size_t index = IndexOfWord(word);
    if (got_writes[index] == want_writes[index]) continue;
    return failed(WordName(word) + " was written " + std::to_string(got_writes[index]) +
                  " times, expected " + std::to_string(want_writes[index]));
  }

  // Reads: only the words written, each as part of its own write, and the return address.
  const std::string reads = CheckReads(result.accesses);
  if (!reads.empty()) return failed(reads);
  return "";
}

// Gives each stub of each entry its own seed: opaque ones run from 4 (height 2, first stub) to 341
// (height 170, second), transparent ones from 1004 to 1241 (height 120, second), so the two ranges
// do not meet.
uint32_t StubSeed(ScalerKind kind, int entry_height, Stub stub) {
  return static_cast<uint32_t>((kind == ScalerKind::kOpaque ? 0 : 1000) + 2 * entry_height +
                               (stub == Stub::kFirst ? 0 : 1));
}

StubVerdict CheckStub(ScalerMachine* scaler, int entry_height, Stub stub, uint32_t stub_offset,
                      bool stop_at_first_failure) {
  StubVerdict verdict;
  const std::vector<SourcePattern>& patterns = PatternsOf(scaler->kind);
  // A fresh generator for each stub makes its calls repeatable, whichever stubs were checked
  // before it.
  std::mt19937 random(StubSeed(scaler->kind, entry_height, stub));
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    ++verdict.calls;
    // The pattern's index also picks the condition codes, so changing the order of the patterns
    // changes which flags each one runs under.
    const std::string failure =
        CheckCall(scaler, entry_height, stub, stub_offset, patterns[i],
                  IncomingCcr(entry_height, stub, static_cast<int>(i)), random);
    if (failure.empty()) continue;
    // The count goes on rising, but only the first failure's text is kept. When stopping early,
    // calls counts the patterns run so far, including the failing one.
    if (verdict.failed_calls++ == 0) verdict.first_failure = failure;
    if (stop_at_first_failure) break;
  }
  return verdict;
}

// Both lists are built once, on the first call, and handed out by reference, so every stub sees
// the same patterns at the same indices.
const std::vector<SourcePattern>& PatternsOf(ScalerKind kind) {
  static const std::vector<SourcePattern> opaque = OpaquePatterns();
  static const std::vector<SourcePattern> transparent = [] {
    // The single-bit masks come in pairs at 2m and 2m + 1, for the pairs of condition codes:
    // the patterns before them are an even count.
    std::vector<SourcePattern> patterns = TransparentPatterns();
    // Repeating the last pattern makes the count even: 7 patterns become 8, and the first
    // single-bit mask lands on index 8. An odd size means at least one element, so back() is
    // valid.
    if (patterns.size() % 2 != 0) patterns.push_back(patterns.back());
    for (SourcePattern& pattern : SingleBitMaskPatterns()) patterns.push_back(std::move(pattern));
    return patterns;
  }();
  return kind == ScalerKind::kOpaque ? opaque : transparent;
}
