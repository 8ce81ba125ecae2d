/*
 * Runs the engine's image once on the emulated machine and fills an AmigaEngineScreen from what it
 * sends. The ELF file gives only the symbols, checked before the emulator starts; the flat image
 * is what goes into the ROM. The serial bytes are taken only when their length and both tags are
 * right. On failure the message says why, and linked_address may already be set.
 */
#include "amiga_engine_run.h"

#include <map>

#include "amiga_calls.h"
#include "amiga_frame.h"
#include "fs_uae_run.h"
#include "hex.h"
#include "m68k_assembler.h"
#include "memory_image.h"
#include "run_tool.h"

namespace {

const std::string kTag = AMIGA_FRAME_TAG;
const std::string kEnd = AMIGA_FRAME_END;
// The start tag, two longs of addresses, the screen's words and the end tag; the checks below
// count on both tags being four characters long.
constexpr std::size_t kSentBytes = 4 + 8 + 2 * AMIGA_SCREEN_WORDS + 4;

}  // namespace

bool RunEngineOnAmiga(const std::string& build, AmigaEngineScreen* screen, std::string* error) {
  const std::string elf = build + "/reference_engine_amiga.elf";
  std::map<std::string, uint32_t> symbols;
  if (!ReadLinkedSymbols(elf, &symbols, error)) return false;
  // Checked first because operator[] on the map would quietly add a missing name with address 0.
  for (const char* name : {"_start", "amiga_screen"}) {
    if (symbols.count(name) == 0) {
      *error = elf + " has no symbol " + name;
      return false;
    }
  }
  if (symbols["_start"] != kAmigaProgramAddress) {
    *error = elf + " starts at " + Hex(symbols["_start"], 6) + ", not at " +
             Hex(kAmigaProgramAddress, 6) + " where the ROM copies it";
    return false;
  }
  screen->linked_address = symbols["amiga_screen"];
  std::string image;
  if (!ReadWholeFile(build + "/REFENG.BIN", &image, error)) return false;
  std::vector<uint8_t> rom;
  if (!RomForProgram(std::vector<uint8_t>(image.begin(), image.end()), &rom, error)) {
    *error = build + "/REFENG.BIN: " + *error;
    return false;
  }
  const std::string dir = MakeScratchDirectory(error);
  if (dir.empty()) return false;
  FsUaeSession session;
  session.directory = dir;
  session.rom = "rom.bin";
  session.timeout_seconds = 30;
  if (!WriteWholeFile(dir + "/" + session.rom, std::string(rom.begin(), rom.end()), error)) {
    RemoveScratchDirectory(dir);
    return false;
  }
  const FsUaeOutcome outcome = RunFsUae(
      session, [](const std::string& serial) { return serial.size() >= kSentBytes; });
  RemoveScratchDirectory(dir);
  const std::string& sent = outcome.serial;
  // The length is tested first, since compare throws when its start lies past the string's end.
  if (sent.size() < kSentBytes || sent.compare(0, 4, kTag) != 0 ||
      sent.compare(kSentBytes - 4, 4, kEnd) != 0) {
    *error = build + "/REFENG.BIN on the Amiga: the screen did not come back whole (" +
             std::to_string(sent.size()) + " of " + std::to_string(kSentBytes) +
             " bytes): " + DescribeFsUaeOutcome(session, outcome);
    return false;
  }
  // Later bytes are dropped. The addresses lie at 4 and 8 and the words follow, so word 3 is read
  // at 12 + 6 = 18.
  const std::vector<uint8_t> bytes(sent.begin(), sent.begin() + kSentBytes);
  screen->address = GetLong(bytes, 4);
  screen->shown_address = GetLong(bytes, 8);
  screen->words.resize(AMIGA_SCREEN_WORDS);
  for (uint32_t i = 0; i < AMIGA_SCREEN_WORDS; ++i) screen->words[i] = GetWord(bytes, 12 + 2 * i);
  return true;
}
