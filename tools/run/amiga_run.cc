/*
 * Runs an engine's image in FS-UAE and judges the run by what arrives in the serial port's file.
 * `RunInFolder` writes the ROM, an empty serial file and the configuration into a scratch folder
 * and starts the emulator. Whenever the file has changed in size, the wait's callback has
 * `ReadAmigaMessage` parse it again from its first byte, so no parser state is kept between polls.
 * A complete message stops the emulator, but only one that is also done gives a frame.
 */
#include "amiga_run.h"

#include <sys/stat.h>

#include <korrin/frame_record.h>

#include <vector>

#include "amiga_rom.h"
#include "emulator_child.h"
#include "emulator_settings.h"
#include "machine_words.h"
#include "run_files.h"

namespace {

}  // namespace

// Takes any prefix of what the ROM sends: until the last byte a message needs is there, it comes
// back with `complete` false and the caller asks again with more.
AmigaMessage ReadAmigaMessage(const std::string& serial) {
  AmigaMessage message;
  if (serial.size() < 4) return message;
  const std::string tag = serial.substr(0, 4);
  if (tag == "KTIM") {
    // The tag, then sr in bytes 4 and 5 and pc in bytes 6 to 9.
    if (serial.size() < 4 + 6) return message;
    message.complete = true;
    message.text = "no frame record after the time it was given; the engine was at pc " +
                   HexNumber(LongAt(serial, 6)) + ", sr " + HexNumber(WordAt(serial, 4), 4);
    return message;
  }
  if (tag == "KEXC") {
    if (serial.size() < 4 + 16) return message;
    message.complete = true;
    const uint32_t vector = WordAt(serial, 4);
    // The 68000 stacks more for a bus or address error: the access word at 6, the address at 8,
    // the instruction at 12, sr at 14 and pc at 16. Other exceptions have sr at 6 and pc at 8.
    const bool group0 = vector == 2 || vector == 3;  // the frame's 7 words: access, ..., sr, pc
    const uint32_t pc = LongAt(serial, group0 ? 6 + 10 : 6 + 2);
    message.text = ExceptionName(vector) + " at pc " + HexNumber(pc) +
                   (group0 ? ", accessing " + HexNumber(LongAt(serial, 6 + 2)) : "");
    return message;
  }
  if (tag != "KFRM") {
    message.complete = true;
    message.text = "the serial port sent something else than the run's ROM sends";
    return message;
  }
  // The four bytes behind the record tell a refused frame from the start of a real one, so nothing
  // is decided before they are there.
  if (serial.size() < KORRIN_FRAME_RECORD_BYTES + 4) return message;
  const std::string record = serial.substr(0, KORRIN_FRAME_RECORD_BYTES);
  // A record that is refused ends the message here, before its sizes are used to work out how much
  // should follow.
  if (!ReadFrameRecord(record, kAmigaChipBytes, &message.record, &message.text)) {
    message.complete = true;
    return message;
  }
  if (serial.compare(KORRIN_FRAME_RECORD_BYTES, 4, "KBAD") == 0) {
    message.complete = true;
    message.text = "the ROM could not read the frame the record names";
    return message;
  }
  // Only the words of each line are sent, without the gap up to the next line. With 20 words and
  // 200 lines that is 8000 bytes, so "KEND" is due at 8016 and the message is whole at 8020.
  const std::size_t frame_bytes = 2u * static_cast<std::size_t>(message.record.line_words) *
                                  static_cast<std::size_t>(message.record.lines);
  const std::size_t end = KORRIN_FRAME_RECORD_BYTES + frame_bytes;
  if (serial.size() < end + 4) return message;
  message.complete = true;
  // A surplus byte in the frame shifts the end tag and shows up here.
  if (serial.compare(end, 4, "KEND") != 0) {
    message.text = "the frame did not come back whole over the serial port";
    return message;
  }
  // The frame's lines as they came, one after the other: a memory image with the frame at 0.
  FrameRecord sent = message.record;
  // The copy describes the lines as packed by the ROM, while `message.record` keeps the address
  // and line length the engine gave.
  sent.frame = 0;
  sent.line_bytes = 2 * sent.line_words;
  message.frame = FrameInMemory(serial.substr(KORRIN_FRAME_RECORD_BYTES, frame_bytes), sent);
  message.done = true;
  return message;
}

namespace {

// `result` is written only once a whole frame has come; a failure leaves it as it was.
bool RunInFolder(const AmigaRun& run, const std::string& folder, AmigaRunResult* result,
                 std::string* error) {
  std::string image;
  std::vector<uint8_t> rom;
  const std::string rom_path = folder + "/rom.bin";
  const std::string serial_path = folder + "/serial.out";
  const std::string configuration = folder + "/amiga.fs-uae";
  if (!ReadWholeFile(run.image, &image, error)) return false;
  if (!AmigaRunRom(image, run.frames, &rom, error) ||
      !WriteWholeFile(rom_path, std::string(rom.begin(), rom.end()), error) ||
      !WriteWholeFile(serial_path, "", error) ||
      !WriteWholeFile(configuration, FsUaeConfiguration(rom_path, serial_path), error)) {
    *error = run.image + ": " + *error;
    return false;
  }
  // The parent comes first, as `mkdir` makes one level at a time. `FsUaeEnvironment` names
  // `/home/run` as the XDG runtime directory, which has to be its user's alone, hence 0700.
  for (const char* sub : {"/home", "/home/run"}) mkdir((folder + sub).c_str(), 0700);
  EmulatorChild child;
  child.command = {run.fs_uae, configuration};
  child.environment = FsUaeEnvironment(folder);
  child.folder = folder;
  child.output_path = folder + "/fs-uae.out";
  child.timeout_seconds = run.timeout_seconds;
  std::string serial;
  AmigaMessage message;
  std::string ignored;
  const ChildOutcome outcome = RunEmulatorChild(child, [&] {
    std::string now;
    // An unchanged size means nothing new to parse, which keeps the frequent polls cheap.
    if (!ReadWholeFile(serial_path, &now, &ignored) || now.size() == serial.size()) return false;
    serial = now;
    message = ReadAmigaMessage(serial);
    return message.complete;
  });
  // Read once more, since the emulator may have written between the last poll and its end, or have
  // ended before a poll saw its last bytes.
  ReadWholeFile(serial_path, &serial, &ignored);
  message = ReadAmigaMessage(serial);
  const std::string where = run.image + " on the Amiga: ";
  if (message.done) {
    result->record = message.record;
    result->frame = message.frame;
    return true;
  }
  if (message.complete) {
    *error = where + message.text;
  } else {
    std::string output;
    ReadWholeFile(child.output_path, &output, &ignored);
    *error = where + "the run gave no frame (" + std::to_string(serial.size()) +
             " bytes from the serial port): " + DescribeChildOutcome(child, outcome) +
             (output.empty() ? "" : "\n" + output.substr(0, 2000));
  }
  return false;
}

}  // namespace

bool RunOnAmiga(const AmigaRun& run, AmigaRunResult* result, std::string* error) {
  return InScratchDirectory(
      [&](const std::string& folder) { return RunInFolder(run, folder, result, error); }, error);
}
