/*
 * Runs many 68000 calls on an emulated Amiga and reads the results from its serial port. The calls
 * are planned into runs that fit the ROM, and for each run an image is laid out and built with one
 * record per call, booted in FS-UAE, and its packets parsed. In an untimed run a record carries a
 * digest of the expected outcome and mismatches come back in full; in a timed run it carries a
 * delay and a display, and beam positions come back. Packets number calls within their run, so the
 * run's first call is added before results reach the caller.
 */
#include "amiga_calls.h"

#include <algorithm>
#include <random>
#include <sstream>

#include "driver_source.h"
#include "fs_uae_run.h"
#include "hex.h"
#include "machine_failures.h"
#include "memory_image.h"
#include "run_tool.h"

namespace {

// Where the machine's area lies in every machine's call area.
constexpr uint32_t kWindowStart = kCallWordsBeforeA0 - kAmigaWordsBeforeA0;

// The scan lines a run may take: a call with the driver's work around it stays below 30 lines
// (about 13,000 cycles at most); twice that per call, on top of the start, leaves a wide margin
// and still ends an endless loop within a few emulated seconds.
constexpr uint32_t kAlarmLinesPerCall = 64;
constexpr uint32_t kAlarmStartLines = 2000;
constexpr uint8_t kAlarmFlag = 0x04;  // CIA-B's interrupt flags: the time-of-day alarm

// Assembled at the first use and kept, even when that failed; RunCallsOnAmiga looks at `ok` before
// it plans a run.
const AssembledDriver& Driver() {
  static const AssembledDriver driver = AssembleDriver(AmigaDriverSource(), "amiga_driver");
  return driver;
}

const AssembledDriver& Startup() {
  static const AssembledDriver startup = AssembleDriver(StartupSource(), "amiga_startup");
  return startup;
}

// The pool of the calls' other registers and areas: the same words in every run and on every
// host (mt19937 is defined to the bit).
const std::vector<uint16_t>& Pool() {
  // BuildRom copies these words into the image and AmigaCallInput reads them on the host, so both
  // sides must go on using this one vector.
  static const std::vector<uint16_t> pool = [] {
    std::mt19937 random(500);
    std::vector<uint16_t> words(kAmigaPoolWords);
    for (uint16_t& word : words) word = static_cast<uint16_t>(random());
    return words;
  }();
  return pool;
}

// Where the pieces go: offsets in the ROM, and the program's size in chip memory.
struct Layout {
  uint32_t program_offset;  // in the ROM
  uint32_t code_offset;     // in the program
  // The driver and the code after it, kept a multiple of four because the startup is given the
  // length in longs.
  uint32_t program_bytes;
  uint32_t pool_offset;     // in the ROM
  uint32_t records_offset;
  // How many records there is room for, which can be more than `count`.
  uint32_t records_in_rom;  // the rest go on in the extended ROM
  uint32_t count;
};

// The ROM holds the startup, the program, the pool and the records, in that order. With 0x102
// bytes of startup, 0x3fa of driver and 0x101 of code, the program lies at 0x104, the code 0x3fc
// into it, the program takes 0x500 bytes and the pool starts at 0x604.
Layout LayOut(uint32_t code_bytes, uint32_t count) {
  Layout layout;
  layout.program_offset = AlignToLong(static_cast<uint32_t>(Startup().code.data.size()));
  layout.code_offset = AlignToLong(static_cast<uint32_t>(Driver().code.data.size()));
  layout.program_bytes = AlignToLong(layout.code_offset + code_bytes);
  layout.pool_offset = layout.program_offset + layout.program_bytes;
  layout.records_offset = layout.pool_offset + 2 * kAmigaPoolWords;
  // Without the test the unsigned subtraction would wrap to a huge count when the code pushes the
  // records past the ROM's end. The division rounds down, so no record straddles that end.
  layout.records_in_rom = layout.records_offset < kAmigaRomBytes
                              ? (kAmigaRomBytes - layout.records_offset) / amiga_record::kSize
                              : 0;
  layout.count = count;
  return layout;
}

// A timed call may wait for the next frame's lines besides.
uint32_t AlarmLines(const Layout& layout, const AmigaRunOptions& options) {
  // For 100 calls an untimed run gets 2000 + 64 * 100 = 8400 lines, a timed one 2000 + (64 + 313)
  // * 100 = 39700.
  const uint32_t per_call =
      kAlarmLinesPerCall + (options.timed_line != 0 ? static_cast<uint32_t>(kAmigaFrameLines) : 0);
  return kAlarmStartLines + per_call * layout.count;
}

// One emulator run: its share of the calls and the code, and where they lie.
struct Batch {
  // The pointers lead into the caller's vectors, which must outlive the batch. `calls` and
  // `expected` already point at the run's first call, so index 0 is that call in both.
  const std::vector<CodePiece>* code;
  const AmigaCall* calls;
  const AmigaExpectation* expected;  // none in a timed run
  CallRun run;
  Layout layout;
};

// The image: the extended ROM's bytes, then the ROM's.
std::vector<uint8_t> BuildRom(const Batch& batch, const AmigaRunOptions& options) {
  const Layout& layout = batch.layout;
  // Every byte the image does not use is ILLEGAL, like the free chip memory.
  std::vector<uint8_t> rom(kAmigaRomBytes);
  for (uint32_t at = 0; at < kAmigaRomBytes; at += 2) PutWord(&rom, at, 0x4afc);
  // Copied while the ROM is still all ILLEGAL, so the extended ROM's unused bytes are filled the
  // same way.
  std::vector<uint8_t> extended = rom;
  const std::vector<uint8_t>& startup = Startup().code.data;
  std::copy(startup.begin(), startup.end(), rom.begin());
  // These two longs are patched into the startup's copy, so they must be written after it.
  PutLong(&rom, kStartupProgramOffset, layout.program_offset);
  PutLong(&rom, kStartupProgramLongs, layout.program_bytes / 4);

  const std::vector<uint8_t>& driver = Driver().code.data;
  std::copy(driver.begin(), driver.end(), rom.begin() + layout.program_offset);
  CopyRunCode(*batch.code, batch.run, &rom, layout.program_offset + layout.code_offset);
  // `state` is where the driver's variables lie in the image, but the values put there are
  // addresses at run time: the code's is in chip memory, where the program is to run, while the
  // records and the pool are addressed in the ROM.
  const uint32_t state = layout.program_offset + DriverLabel(Driver(), "state");
  PutLong(&rom, state + amiga_state::kCodeAddress, kAmigaProgramAddress + layout.code_offset);
  PutLong(&rom, state + amiga_state::kRecordsAddress, kAmigaRomAddress + layout.records_offset);
  PutLong(&rom, state + amiga_state::kRecordCount, layout.count);
  PutLong(&rom, state + amiga_state::kLastRecordInRom,
          kAmigaRomAddress + layout.records_offset +
              (layout.records_in_rom - 1) * amiga_record::kSize);
  // One record below the extended ROM, so that a step of one record size from here gives its first
  // record.
  PutLong(&rom, state + amiga_state::kBeforeMoreRecords,
          kAmigaExtendedRomAddress - amiga_record::kSize);
  PutLong(&rom, state + amiga_state::kPoolAddress, kAmigaRomAddress + layout.pool_offset);
  PutLong(&rom, state + amiga_state::kAlarmLines, AlarmLines(layout, options));
  PutLong(&rom, state + amiga_state::kFreeAddress, kAmigaProgramAddress + layout.program_bytes);
  PutLong(&rom, state + amiga_state::kTimedLine, static_cast<uint32_t>(options.timed_line));

  for (uint32_t w = 0; w < kAmigaPoolWords; ++w) {
    PutWord(&rom, layout.pool_offset + 2 * w, Pool()[w]);
  }
  for (uint32_t i = 0; i < layout.count; ++i) {
    const AmigaCall& call = batch.calls[i];
    AmigaDigest digest;
    if (options.timed_line == 0) {
      const AmigaExpectation& want = batch.expected[i];
      // The digest takes d0 to d7, then a0 to a7. The expected area has the layout shared by every
      // machine, so this machine's window is cut out of it first.
      uint32_t registers[16];
      std::copy(want.d, want.d + 8, registers);
      std::copy(want.a, want.a + 8, registers + 8);
      const std::vector<uint16_t> window(want.area.begin() + kWindowStart,
                                         want.area.begin() + kWindowStart + kAmigaAreaWords);
      digest = DigestOutcome(registers, kAmigaCallSystemByte, window);
    }
    // With room for 1000 records in the ROM, call 999 is the last one there and call 1000 goes to
    // offset 0 of the extended ROM.
    const bool in_rom = i < layout.records_in_rom;
    std::vector<uint8_t>* const image = in_rom ? &rom : &extended;
    const uint32_t at = in_rom ? layout.records_offset + i * amiga_record::kSize
                               : (i - layout.records_in_rom) * amiga_record::kSize;
    PutLong(image, at + amiga_record::kEntry, EntryInRun(batch.run, call.piece, call.entry));
    PutLong(image, at + amiga_record::kD0, call.d0);
    PutLong(image, at + amiga_record::kD3, call.d3);
    // Keeps the five condition codes X, N, Z, V and C; AmigaCallInput masks the same way, so host
    // and machine start alike.
    PutWord(image, at + amiga_record::kCcr, call.ccr & 0x1f);
    PutWord(image, at + amiga_record::kPoolWord, call.pool_word);
    if (options.timed_line == 0) {
      PutLong(image, at + amiga_record::kSum, digest.sum);
      PutLong(image, at + amiga_record::kWeightedSum, digest.weighted);
    } else {
      const AmigaDisplay& display = call.display;
      PutLong(image, at + amiga_record::kDelay, call.delay);
      // BPLCON0 has high resolution in bit 15, the number of planes from bit 12 and colour in bit
      // 9: 4 high-resolution planes give 0xc200, 5 low-resolution ones 0x5200.
      PutWord(image, at + amiga_record::kBplcon0,
              static_cast<uint16_t>((display.hires ? 0x8000 : 0) | display.planes << 12 | 0x200));
      // DDFSTRT goes in the high byte and DDFSTOP in the low one: 0x38d0 in low resolution, 0x3cd4
      // in high.
      PutWord(image, at + amiga_record::kDataFetch,
              static_cast<uint16_t>(DataFetchStart(display) << 8 | DataFetchStop(display)));
    }
  }
  extended.insert(extended.end(), rom.begin(), rom.end());
  return extended;
}

// The serial output, packet by packet.
struct SerialReport {
  bool ended = false;      // the end packet arrived
  bool exception = false;  // an exception packet arrived
  bool malformed = false;  // bytes that are no packet
  // From an end packet the number of calls done; from an exception packet the index of the call it
  // struck, counted from the run's first.
  uint32_t done = 0;
  // The total the end packet gives, kept apart from the packets collected in `shown`.
  uint32_t mismatches = 0;
  std::vector<AmigaMismatch> shown;
  std::vector<AmigaBeam> beams;
  uint16_t vector = 0;
  uint8_t cia_flags = 0;
  std::vector<uint16_t> frame;
};

// Tag, call number, the two status registers, sixteen registers and the area. The offsets in
// ParseSerial follow this order: the area starts at 1 + 4 + 4 + 64 = 73.
constexpr uint32_t kMismatchBytes = 1 + 4 + 4 + 64 + 2 * kAmigaAreaWords;
// Tag, vector, calls done, CIA flags and the stack frame, which so starts at byte 8.
constexpr uint32_t kExceptionBytes = 1 + 2 + 4 + 1 + 2 * amiga_packet::kExceptionFrameWords;
constexpr uint32_t kEndBytes = 1 + 4 + 4;
constexpr uint32_t kBeamBytes = 1 + 2 + 2;

SerialReport ParseSerial(const std::string& serial) {
  SerialReport report;
  const std::vector<uint8_t> bytes(serial.begin(), serial.end());
  const auto size = static_cast<uint32_t>(bytes.size());
  uint32_t at = 0;
  // A packet cut short leaves the loop without setting a flag, so output that is still arriving
  // reads as unfinished and not as garbled. An end or exception packet is the last one read, which
  // is why neither moves `at` on.
  while (at < size && !report.ended && !report.exception && !report.malformed) {
    const char tag = static_cast<char>(bytes[at]);
    if (tag == amiga_packet::kMismatch) {
      if (size - at < kMismatchBytes) break;
      AmigaMismatch mismatch;
      mismatch.call = static_cast<int>(GetLong(bytes, at + 1));
      MachineCallResult& result = mismatch.result;
      result.sr_on_entry = GetWord(bytes, at + 5);
      result.sr = GetWord(bytes, at + 7);
      for (uint32_t r = 0; r < 8; ++r) {
        result.d[r] = GetLong(bytes, at + 9 + 4 * r);
        result.a[r] = GetLong(bytes, at + 41 + 4 * r);
      }
      // The words outside this machine's window were not sent and stay 0.
      result.area.assign(kCallAreaWords, 0);
      for (uint32_t w = 0; w < kAmigaAreaWords; ++w) {
        result.area[kWindowStart + w] = GetWord(bytes, at + 73 + 2 * w);
      }
      report.shown.push_back(std::move(mismatch));
      at += kMismatchBytes;
    } else if (tag == amiga_packet::kBeam) {
      if (size - at < kBeamBytes) break;
      report.beams.push_back(AmigaBeam{GetWord(bytes, at + 1), GetWord(bytes, at + 3)});
      at += kBeamBytes;
    } else if (tag == amiga_packet::kException) {
      if (size - at < kExceptionBytes) break;
      report.exception = true;
      report.vector = GetWord(bytes, at + 1);
      report.done = GetLong(bytes, at + 3);
      report.cia_flags = bytes[at + 7];
      for (uint32_t w = 0; w < amiga_packet::kExceptionFrameWords; ++w) {
        report.frame.push_back(GetWord(bytes, at + 8 + 2 * w));
      }
    } else if (tag == amiga_packet::kEnd) {
      if (size - at < kEndBytes) break;
      report.ended = true;
      report.done = GetLong(bytes, at + 1);
      report.mismatches = GetLong(bytes, at + 5);
    } else {
      // Packets carry no length, so after an unknown tag there is no telling where the next one
      // starts.
      report.malformed = true;
    }
  }
  return report;
}

// An address for messages, with the nearest label of the driver or the code when it is in one.
std::string DescribeRunAddress(uint32_t address, const Batch& batch) {
  const uint32_t code_start = kAmigaProgramAddress + batch.layout.code_offset;
  std::vector<ImageRegion> regions = {
      {"the driver", kAmigaProgramAddress, batch.layout.code_offset, &Driver().code.symbols}};
  for (ImageRegion& region : RunCodeRegions(*batch.code, batch.run, code_start)) {
    regions.push_back(std::move(region));
  }
  return DescribeAddress(address, regions);
}

std::string ExplainException(const SerialReport& report, const Batch& batch,
                             const AmigaRunOptions& options) {
  // The alarm reaches the host as an exception packet too. It is told apart first, or an endless
  // loop would be reported as an exception at whatever pc it had reached.
  if ((report.cia_flags & kAlarmFlag) != 0) {
    return "the calls took longer than their emulated-time allowance of " +
           std::to_string(AlarmLines(batch.layout, options)) + " scan lines";
  }
  const std::vector<uint16_t>& frame = report.frame;
  // For a bus or address error the 68000 stacks seven words, with the accessed address in words 1
  // and 2 and the pc in words 5 and 6. The other exceptions stack the status register and then the
  // pc, in words 1 and 2.
  const bool bus_fault = report.vector == 2 || report.vector == 3;
  const uint32_t pc = bus_fault ? static_cast<uint32_t>(frame[5]) << 16 | frame[6]
                                : static_cast<uint32_t>(frame[1]) << 16 | frame[2];
  std::string text = DescribeException(report.vector) + " at pc " +
                     DescribeRunAddress(pc, batch);
  if (bus_fault) {
    text += ", accessing " + Hex(static_cast<uint32_t>(frame[1]) << 16 | frame[2]);
  }
  return text;
}

// One emulator run in the scratch directory `dir`.
bool RunBatchIn(const std::string& dir, const Batch& batch, const AmigaRunOptions& options,
                AmigaRun* run, MachineFailure* failure) {
  const Layout& layout = batch.layout;
  const int first = static_cast<int>(batch.run.first);
  std::string error;
  FsUaeSession session;
  session.directory = dir;
  session.rom = "rom.bin";
  session.timeout_seconds = options.timeout_seconds;
  const std::vector<uint8_t> rom = BuildRom(batch, options);
  if (!WriteWholeFile(dir + "/" + session.rom, std::string(rom.begin(), rom.end()), &error)) {
    failure->message = error;
    return false;
  }
  // Tells the session when the output is complete, so that a run need not last until its timeout.
  // The report made here is dropped; the whole output is parsed again below.
  const FsUaeOutcome outcome = RunFsUae(session, [](const std::string& serial) {
    const SerialReport report = ParseSerial(serial);
    return report.ended || report.exception || report.malformed;
  });

  const SerialReport report = ParseSerial(outcome.serial);
  // Beams are matched to calls by position alone, so a single missing one would shift all that
  // follow, in later runs as well.
  const bool all_timed = options.timed_line == 0 || report.beams.size() == layout.count;
  if (report.ended && report.done == layout.count && all_timed) {
    // Mismatches are results, not failures: the run still counts as done.
    run->mismatched_calls += static_cast<int>(report.mismatches);
    run->beams.insert(run->beams.end(), report.beams.begin(), report.beams.end());
    for (AmigaMismatch mismatch : report.shown) {
      // The packet does not hold a0 and a7 on entry; they follow from the driver's labels and are
      // filled in here.
      mismatch.result.a0_on_entry = AmigaA0OnEntry();
      mismatch.result.a7_on_entry = AmigaA7OnEntry();
      mismatch.call += first;
      run->shown.push_back(std::move(mismatch));
    }
    return true;
  }
  if (report.exception) {
    // When every call is already done, the exception came after the last one and no call is named.
    if (report.done < layout.count) {
      failure->call = first + static_cast<int>(report.done);
      failure->message = "call " + std::to_string(failure->call) + ": ";
    }
    failure->message += ExplainException(report, batch, options);
  } else if (report.malformed) {
    failure->message = "the serial output is garbled: " + DescribeFsUaeOutcome(session, outcome);
  } else if (report.ended) {
    failure->message = "the driver ended after " + std::to_string(report.done) + " of " +
                       std::to_string(layout.count) + " calls";
  } else {
    failure->message = "the run did not finish: " + DescribeFsUaeOutcome(session, outcome) +
                       EmulatorComplaints(outcome.emulator.output);
  }
  return false;
}

}  // namespace

// Rebuilds on the host the input that a call's record and the pool describe. d0 and d3 come from
// the call, the other data registers and a1 to a6 from the pool; a0 and a7 are not set here, since
// the driver's own addresses decide them.
MachineCall AmigaCallInput(const AmigaCall& call) {
  const std::vector<uint16_t>& pool = Pool();
  auto pool_long = [&](std::size_t index) {
    const std::size_t at = call.pool_word + 2 * index;
    // The high word comes first, as the 68000 reads a long from memory.
    return static_cast<uint32_t>(pool[at]) << 16 | pool[at + 1];
  };
  MachineCall input;
  input.piece = call.piece;
  input.entry = call.entry;
  input.ccr = call.ccr & 0x1f;
  input.d[0] = call.d0;
  input.d[1] = pool_long(0);
  input.d[2] = pool_long(1);
  input.d[3] = call.d3;
  // The pool's longs go to d1, d2, d4 to d7 and a1 to a6 in turn: d4 takes long 2, a1 long 6 and
  // a6 long 11. Those twelve longs fill 24 words, so the area starts at word 24.
  for (std::size_t r = 4; r < 8; ++r) input.d[r] = pool_long(r - 2);
  for (std::size_t r = 1; r < 7; ++r) input.a[r] = pool_long(r + 5);
  const auto area = pool.begin() + call.pool_word + 24;
  input.area.assign(kCallAreaWords, 0);
  std::copy(area, area + kAmigaAreaWords, input.area.begin() + kWindowStart);
  return input;
}

// Depends only on the driver's labels and its load address, so it is the same in every run. a0
// points into the area, not at its start, which leaves words below it that a call can be seen to
// change.
uint32_t AmigaA0OnEntry() {
  return kAmigaProgramAddress + DriverLabel(Driver(), "area") + 2 * kAmigaWordsBeforeA0;
}

uint32_t AmigaA7OnEntry() { return kAmigaProgramAddress + DriverLabel(Driver(), "stack_top"); }

std::string TimedWindowBeforeCall() {
  // The first read's write and prefetch, movem.l's 2 x 15 + 3 accesses, rts.
  std::string sequence = "nw np";
  // With no waits these 33 accesses take 66 colour clocks, two each.
  for (int i = 0; i < 33; ++i) sequence += " np";
  return sequence + " nU nu np np";
}

std::string TimedWindow(const std::string& call) {
  return TimedWindowBeforeCall() + " " + call + " np np";
}

// Returns 0 when the startup or the driver did not assemble, or when the code leaves no room. The
// layout is made for 0 calls because the count moves none of its offsets.
int AmigaCallsPerRun(uint32_t code_bytes, bool timed) {
  if (!Driver().ok || !Startup().ok) return 0;
  const Layout layout = LayOut(code_bytes, 0);
  // The program must end within the lower half of chip memory, and the records must start inside
  // the ROM.
  if (kAmigaProgramAddress + layout.program_bytes > kAmigaChipBytes / 2 ||
      layout.records_offset >= kAmigaRomBytes) {
    return 0;
  }
  // A timed run uses only the records in the ROM; an untimed one adds as many whole records as the
  // extended ROM holds.
  return static_cast<int>(layout.records_in_rom +
                          (timed ? 0 : kAmigaExtendedRomBytes / amiga_record::kSize));
}

bool RunCallsOnAmiga(const std::vector<CodePiece>& code, const std::vector<AmigaCall>& calls,
                     const std::vector<AmigaExpectation>& expected,
                     const AmigaRunOptions& options, AmigaRun* run, MachineFailure* failure) {
  *failure = MachineFailure{};
  *run = AmigaRun{};
  for (const AssembledDriver* part : {&Startup(), &Driver()}) {
    if (!part->ok) {
      failure->message = "the driver does not assemble: " + part->error;
      return false;
    }
  }
  // A timed run has nothing to compare, so `expected` may be empty there and is not read.
  if (options.timed_line == 0 && expected.size() != calls.size()) {
    failure->message = "one expectation per call is needed";
    return false;
  }
  std::vector<int> pieces;
  for (const AmigaCall& call : calls) {
    // A call reads kAmigaPoolWordsPerCall words from its pool_word on, so the last start allowed
    // is that many words before the pool's end.
    if (call.pool_word > kAmigaPoolWords - kAmigaPoolWordsPerCall) {
      failure->message = "a call's pool_word is beyond the pool";
      return false;
    }
    pieces.push_back(call.piece);
  }
  // The more code a run carries, the fewer records fit behind it, so the planner asks again for
  // each code size it considers.
  const CallsFitting calls_fitting = [&options](uint32_t code_bytes) {
    return static_cast<uint32_t>(AmigaCallsPerRun(code_bytes, options.timed_line != 0));
  };
  std::vector<CallRun> runs;
  if (!PlanCallRuns(code, pieces, calls_fitting, "the ROM", &runs, &failure->message)) {
    return false;
  }
  for (const CallRun& call_run : runs) {
    const Batch batch{&code, calls.data() + call_run.first,
                      options.timed_line == 0 ? expected.data() + call_run.first : nullptr,
                      call_run,
                      LayOut(call_run.code_bytes, static_cast<uint32_t>(call_run.count))};
    const bool ran = InScratchDirectory(
        [&](const std::string& dir) { return RunBatchIn(dir, batch, options, run, failure); },
        &failure->message);
    // The first run that fails ends the work; `*run` keeps what the runs before it added.
    if (!ran) return false;
  }
  return true;
}
