#include "scaler_calls.h"

#include <sstream>
#include <vector>

#include "hex.h"

namespace {

constexpr uint32_t kCodeAddress = 0x10000;
// %a0 on entry. Guard words on both sides are checked like the buffer; the routines write at
// most 49 words from here.
constexpr uint32_t kBufferAddress = 0x40100;
constexpr int kGuardWords = 64;
constexpr int kBufferWords = 64;
constexpr int kFirstWord = -kGuardWords;
constexpr int kEndWord = kBufferWords + kGuardWords;
constexpr uint32_t kStackTop = 0x80000;
// The longest routine runs a few hundred instructions.
constexpr uint64_t kMaxInstructions = 20000;

std::string WordName(int word) {
  return "word " + std::string(word < 0 ? "" : "+") + std::to_string(word) + " from %a0";
}

uint32_t AddressOfWord(int word) { return kBufferAddress + 2 * word; }

std::string RegisterName(int index) {
  return std::string(index < 8 ? "%d" : "%a") + std::to_string(index % 8);
}

uint16_t ApplyOp(uint16_t word, WordOp op, uint32_t d1, uint32_t d2) {
  return op == WordOp::kOr ? static_cast<uint16_t>(word | d1) : static_cast<uint16_t>(word & d2);
}

}  // namespace

bool OpenScalerMachine(const LoadedScalerFile& loaded, ScalerMachine* scaler, std::string* error) {
  scaler->loaded = &loaded;
  return OpenMachine(&scaler->machine, error) &&
         LoadImage(&scaler->machine, kCodeAddress, loaded.code.data, error);
}

void CloseScalerMachine(ScalerMachine* scaler) { CloseMachine(&scaler->machine); }

std::string CheckCall(ScalerMachine* scaler, int entry_height, Stub stub,
                      const SourcePattern& pattern, std::mt19937& random) {
  const LoadedScalerFile& loaded = *scaler->loaded;
  const ScalerKind kind = loaded.file->kind;
  const bool transparent = kind == ScalerKind::kTransparent;

  // The state the stub is entered with.
  M68kCall call;
  call.entry = kCodeAddress + StubCodeOffset(loaded, entry_height, stub == Stub::kFirst ? 1 : 2);
  call.max_instructions = kMaxInstructions;
  for (uint32_t& d : call.registers.d) d = static_cast<uint32_t>(random());
  for (uint32_t& a : call.registers.a) a = static_cast<uint32_t>(random());
  call.registers.d[0] = pattern.colour;
  call.registers.d[3] = pattern.mask;
  call.registers.a[0] = kBufferAddress;
  call.registers.a[7] = kStackTop;
  call.registers.sr = 0;
  std::vector<uint16_t> initial(kEndWord - kFirstWord);
  for (uint16_t& word : initial) word = static_cast<uint16_t>(random());
  std::vector<uint8_t> bytes;
  for (uint16_t word : initial) {
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
  }
  WriteMemory(&scaler->machine, AddressOfWord(kFirstWord), bytes.data(),
              static_cast<uint32_t>(bytes.size()));

  const ExpectedEffect effect =
      ExpectEffect(kind, entry_height, stub, ScalerInput{pattern.colour, pattern.mask});
  const M68kCallResult result = CallSubroutine(&scaler->machine, call);

  std::ostringstream message;
  message << loaded.path << ", entry height " << entry_height << " (routine "
          << effect.routine_height << "), " << StubName(stub) << ", pattern \"" << pattern.name
          << "\" (%d0=" << Hex(pattern.colour);
  if (transparent) message << ", %d3=" << Hex(pattern.mask);
  message << "): ";

  if (!result.returned) return message.str() + result.fault;

  // Registers: the stub's changes to %d0 (and %d3), %a0 past the last word, the rest as given.
  M68kRegisters expected = call.registers;
  expected.d[0] = effect.d0;
  expected.d[3] = effect.d3;
  expected.a[0] = AddressOfWord(effect.end_word);
  for (int i = 0; i < 16; ++i) {
    const uint32_t got = i < 8 ? result.registers.d[i] : result.registers.a[i - 8];
    const uint32_t want = i < 8 ? expected.d[i] : expected.a[i - 8];
    if (got == want) continue;
    message << RegisterName(i) << " is " << Hex(got) << ", expected " << Hex(want);
    if (i == 8) {
      message << " (" << WordName(effect.end_word) << ", after "
              << effect.writes.size() << " words written)";
    }
    return message.str();
  }
  if ((result.registers.sr & 0xff00) != (call.registers.sr & 0xff00)) {
    return message.str() + "the system byte of %sr changed to " + Hex(result.registers.sr, 4);
  }

  // Memory: each expected word changed by its OR or AND, every other word as it was.
  std::vector<uint16_t> want_words = initial;
  std::vector<int> want_writes(initial.size(), 0);
  std::vector<std::string> how(initial.size(), "untouched");
  const uint32_t d1 = call.registers.d[1];
  const uint32_t d2 = call.registers.d[2];
  for (const WordWrite& write : effect.writes) {
    const int index = write.word - kFirstWord;
    how[index] = Hex(want_words[index], 4) +
                 (write.op == WordOp::kOr ? " ORed with " + Hex(d1 & 0xffff, 4)
                                          : " ANDed with " + Hex(d2 & 0xffff, 4));
    want_words[index] = ApplyOp(want_words[index], write.op, d1, d2);
    ++want_writes[index];
  }
  std::vector<uint8_t> after(bytes.size());
  ReadMemory(&scaler->machine, AddressOfWord(kFirstWord), after.data(),
             static_cast<uint32_t>(after.size()));
  for (int word = kFirstWord; word < kEndWord; ++word) {
    const int index = word - kFirstWord;
    const uint16_t got = static_cast<uint16_t>(after[2 * index] << 8 | after[2 * index + 1]);
    if (got == want_words[index]) continue;
    message << WordName(word) << " is " << Hex(got, 4) << ", expected "
            << Hex(want_words[index], 4) << " (" << how[index] << ")";
    return message.str();
  }

  // Writes: one word-sized write to each expected word and none anywhere else, including
  // writes that left a word as it was and writes to the code or the stack.
  std::vector<int> got_writes(initial.size(), 0);
  for (const M68kWrite& write : result.writes) {
    const int64_t offset = static_cast<int64_t>(write.address) - kBufferAddress;
    const bool in_buffer = write.size == 2 && offset % 2 == 0 && offset >= 2 * kFirstWord &&
                           offset < 2 * kEndWord;
    if (!in_buffer) {
      return message.str() + "a " + std::to_string(write.size) + "-byte write at " +
             Hex(write.address, 6) + " (" + Hex(write.value) + "), outside the buffer's words";
    }
    ++got_writes[offset / 2 - kFirstWord];
  }
  for (int word = kFirstWord; word < kEndWord; ++word) {
    const int index = word - kFirstWord;
    if (got_writes[index] == want_writes[index]) continue;
    message << WordName(word) << " was written " << got_writes[index] << " times, expected "
            << want_writes[index];
    return message.str();
  }
  return "";
}
