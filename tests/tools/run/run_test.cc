// korrin-run's pieces and runs: the frame record as an engine writes it and every way it can be
// wrong, the frame's raw and PNG files, the Amiga ROM's messages read back, the ROM's code
// against its assembly text, and small programs run on both machines until they end each way a
// run ends: with a frame, out of time, on an exception, with a record that is wrong.
#include <gtest/gtest.h>
#include <korrin/frame_record.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "amiga_rom.h"
#include "amiga_run.h"
#include "emulator_settings.h"
#include "frame_files.h"
#include "m68k_assembler.h"
#include "run_files.h"
#include "st_run.h"
#ifdef KORRIN_RUN_TESTS_PNG
#include "png_image.h"
#endif

namespace {

// The low `bytes` bytes of a value, most significant first, as the 68000 stores them. Big(0x1234,
// 4) gives 00 00 12 34; bits above the requested width are dropped by the cast, so Big(0x1234, 1)
// gives 34.
std::string Big(uint32_t value, int bytes) {
  std::string text;
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    text.push_back(static_cast<char>(value >> shift));
  }
  return text;
}

// The 16 bytes of a record: tag at offset 0, frame address at 4, words per line at 8, lines at 10,
// bytes from line to line at 12 and a last word at 14. kFrameProgram stores the same fields from
// 0x800 to 0x80e, so a change of layout must be made in both.
std::string Record(uint32_t tag, uint32_t frame, uint32_t line_words, uint32_t lines,
                   uint32_t line_bytes, uint32_t reserved = 0) {
  return Big(tag, 4) + Big(frame, 4) + Big(line_words, 2) + Big(lines, 2) + Big(line_bytes, 2) +
         Big(reserved, 2);
}

TEST(FrameRecord, IsReadAsTheEngineWritesItAndRefusedWhereWrong) {
  struct Case {
    const char* what;
    std::string record;
    const char* said;  // "" for a record that is right
  };
  const uint32_t tag = KORRIN_FRAME_RECORD_TAG;
  // The wrong records mostly spoil one field of a right one, so the expected text shows which
  // check refused it. Forty words take 80 bytes, so a line length of 80 is just enough and 78 is
  // too short; 81 is refused for being odd. The address 0x7ffffe is even but lies past the
  // 0x400000 bytes of memory passed below.
  const Case cases[] = {
      {"a screen of 640 by 400", Record(tag, 0x3c000, 40, 400, 80), ""},
      {"lines with room between them", Record(tag, 0x1000, 2, 3, 100), ""},
      {"no tag", Record(0x4b46524e, 0x3c000, 40, 400, 80), "the tag \"KFRM\" is not"},
      {"cut short", Record(tag, 0x3c000, 40, 400, 80).substr(0, 10), "the tag"},
      {"an odd address", Record(tag, 0x3c001, 40, 400, 80), "the frame's address is odd"},
      {"no words", Record(tag, 0x3c000, 0, 400, 80), "a line has no words"},
      {"no lines", Record(tag, 0x3c000, 40, 0, 80), "the frame has no lines"},
      {"an odd line length", Record(tag, 0x3c000, 40, 400, 81), "bytes from one line"},
      {"lines shorter than their words", Record(tag, 0x3c000, 40, 400, 78), "bytes from one line"},
      {"the last word not 0", Record(tag, 0x3c000, 40, 400, 80, 1), "its last word is not 0"},
      {"beyond the memory", Record(tag, 0x7ffffe, 1, 2, 2), "beyond the machine's memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameRecord record;
    std::string error;
    const bool read = ReadFrameRecord(c.record, 0x400000, &record, &error);
    EXPECT_EQ(read, std::string(c.said).empty()) << error;
    if (!read) {
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
  }
  // Read once more for the values themselves: 2, 3 and 100 all differ, so two fields exchanged by
  // the reader would show.
  FrameRecord record;
  std::string error;
  ASSERT_TRUE(ReadFrameRecord(Record(tag, 0x1000, 2, 3, 100), 0x400000, &record, &error));
  EXPECT_EQ(record.frame, 0x1000u);
  EXPECT_EQ(record.line_words, 2);
  EXPECT_EQ(record.lines, 3);
  EXPECT_EQ(record.line_bytes, 100);
}

// Three lines of two words, 6 bytes apart in memory: the lines' words and nothing between them.
TEST(FrameFiles, HoldTheFramesWordsAndItsPixels) {
  // The filler 0x77 occurs in none of the words, so a byte taken from the gaps between lines
  // cannot pass for a frame byte.
  std::string memory(64, '\x77');
  const uint16_t words[] = {0x8001, 0xffff, 0x0f0f, 0xf0f0, 0xaaaa, 0x0000};
  for (int i = 0; i < 6; ++i) {
    const std::size_t at = 10 + static_cast<std::size_t>(i / 2 * 6 + i % 2 * 2);
    memory[at] = static_cast<char>(words[i] >> 8);
    memory[at + 1] = static_cast<char>(words[i] & 0xff);
  }
  FrameRecord record;
  record.frame = 10;
  record.line_words = 2;
  record.lines = 3;
  record.line_bytes = 6;
  const Frame frame = FrameInMemory(memory, record);
  EXPECT_EQ(frame.words, std::vector<uint16_t>(std::begin(words), std::end(words)));
  // The length is given because the last word is 0: without it the literal would end after ten
  // bytes.
  EXPECT_EQ(RawFrame(frame),
            std::string("\x80\x01\xff\xff\x0f\x0f\xf0\xf0\xaa\xaa\x00\x00", 12));
#ifdef KORRIN_RUN_TESTS_PNG
  std::string error;
  std::string path;
  ASSERT_TRUE(InScratchDirectory(
      [&](const std::string& folder) {
        GreyImage image;
        const bool read = WriteWholeFile(folder + "/frame.png", PngFrame(frame), &error) &&
                          ReadPng(folder + "/frame.png", &image, &error);
        EXPECT_TRUE(read) << error;
        // The expectation above has already reported the failure, and the loops below need an
        // image to index.
        if (!read) return true;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 3);
        for (int y = 0; y < 3; ++y) {
          for (int x = 0; x < 32; ++x) {
            const uint16_t word = words[y * 2 + x / 16];
            const bool set = ((word >> (15 - x % 16)) & 1) != 0;
            EXPECT_EQ(image.pixels[PixelIndex(image, x, y)], set ? 0 : 255) << x << ", " << y;
          }
        }
        return true;
      },
      &error))
      << error;
#endif
}

// A frame too large for one stored deflate block (65535 bytes) spreads over several, each read
// back whole.
TEST(FrameFiles, APngOfManyBlocksIsWhole) {
#ifdef KORRIN_RUN_TESTS_PNG
  Frame frame;
  frame.line_words = 40;
  frame.lines = 2000;
  // Even at one bit per pixel the words come to 160000 bytes, more than two full blocks hold. The
  // odd factor keeps any 65536 consecutive words distinct. The last index, 79999, is odd, so its
  // word is odd too and the last pixel must be black.
  for (uint32_t i = 0; i < 40u * 2000u; ++i) frame.words.push_back(static_cast<uint16_t>(i * 40503u));
  std::string error;
  ASSERT_TRUE(InScratchDirectory(
      [&](const std::string& folder) {
        GreyImage image;
        EXPECT_TRUE(WriteWholeFile(folder + "/frame.png", PngFrame(frame), &error) &&
                    ReadPng(folder + "/frame.png", &image, &error))
            << error;
        EXPECT_EQ(image.height, 2000);
        if (image.height != 2000) return true;
        const uint16_t last = frame.words.back();
        EXPECT_EQ(image.pixels[PixelIndex(image, 639, 1999)], (last & 1) != 0 ? 0 : 255);
        return true;
      },
      &error))
      << error;
#else
  GTEST_SKIP() << "libpng is not in this build";
#endif
}

TEST(AmigaMessage, IsReadAsTheRomSendsIt) {
  const uint32_t tag = KORRIN_FRAME_RECORD_TAG;
  const std::string frame_sent = Record(tag, 0x2000, 1, 2, 4) + "\x12\x34\x56\x78" + "KEND";
  struct Case {
    const char* what;
    std::string serial;
    bool complete;
    bool done;
    const char* said;
  };
  // `complete` means that no more bytes need be awaited, `done` that a whole frame came; a
  // reported failure is complete but not done. Both exception messages are 20 bytes long: an
  // address error carries the access details ahead of sr and pc, while the illegal instruction has
  // sr and pc at once and eight zero bytes to fill up.
  const Case cases[] = {
      {"nothing yet", "", false, false, ""},
      {"half a record", frame_sent.substr(0, 9), false, false, ""},
      {"the frame without its end", frame_sent.substr(0, 20), false, false, ""},
      {"a frame", frame_sent, true, true, ""},
      {"a frame and a wrong end", frame_sent.substr(0, 20) + "KENX", true, false,
       "did not come back whole"},
      {"a record the ROM could not read", Record(tag, 0x2001, 1, 2, 4) + "KBAD", true, false,
       "the frame's address is odd"},
      {"out of time", "KTIM" + Big(0x2504, 2) + Big(0x1234, 4), true, false,
       "at pc $001234, sr $2504"},
      {"an address error",
       "KEXC" + Big(3, 2) + Big(0x15, 2) + Big(0x1235, 4) + Big(0x3028, 2) + Big(0x2500, 2) +
           Big(0x1010, 4),
       true, false, "an address error at pc $001010, accessing $001235"},
      {"an illegal instruction", "KEXC" + Big(4, 2) + Big(0x2500, 2) + Big(0x1000, 4) +
                                     std::string(8, '\0'),
       true, false, "an illegal instruction at pc $001000"},
      {"something else", "hello", true, false, "something else"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AmigaMessage message = ReadAmigaMessage(c.serial);
    EXPECT_EQ(message.complete, c.complete);
    EXPECT_EQ(message.done, c.done);
    EXPECT_NE(message.text.find(c.said), std::string::npos) << message.text;
  }
  const AmigaMessage message = ReadAmigaMessage(frame_sent);
  EXPECT_EQ(message.frame.words, (std::vector<uint16_t>{0x1234, 0x5678}));
  EXPECT_EQ(message.record.frame, 0x2000u);
}

// The ROM's bytes are its assembly text's, vector reports and all, and the run fills its longs.
TEST(AmigaRunRom, IsItsAssemblyTextAndHoldsTheImage) {
  AssembledCode code;
  std::string error;
  // The ROM's bytes are kept apart from its text, so an edit to the text alone fails the
  // comparison below.
  ASSERT_TRUE(AssembleText(ConfiguredToolPaths(), AmigaRunRomSource(), &code, &error)) << error;
  EXPECT_EQ(code.data, AmigaRunRomCode());

  std::vector<uint8_t> rom;
  // Five bytes, deliberately not a whole number of longs: they must take two, the second filled up
  // to 01 00 00 00.
  ASSERT_TRUE(AmigaRunRom("\x4e\x71\x60\xfe\x01", 150, &rom, &error)) << error;
  ASSERT_EQ(rom.size(), kAmigaRomBytes);
  const auto long_at = [&rom](std::size_t at) {
    return static_cast<uint32_t>(rom[at]) << 24 | static_cast<uint32_t>(rom[at + 1]) << 16 |
           static_cast<uint32_t>(rom[at + 2]) << 8 | rom[at + 3];
  };
  // The long at 8 says where the image starts. It must lie past the ROM's own code, or the image
  // would overwrite it.
  const uint32_t offset = long_at(8);
  EXPECT_EQ(offset % 4, 0u);
  EXPECT_GE(offset, AmigaRunRomCode().size());
  EXPECT_EQ(long_at(12), 2u) << "the image's longs";
  EXPECT_EQ(long_at(16), 150u) << "the periods";
  EXPECT_EQ(long_at(offset), 0x4e7160feu);
  EXPECT_EQ(long_at(offset + 4), 0x01000000u) << "the last long filled with 0";
  EXPECT_FALSE(AmigaRunRom(std::string(0x7f001, '\0'), 150, &rom, &error));
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

// Small programs, one way of ending each, written as the same position-independent 68000 code
// for both machines: the ST loads it at 0x1100 after a program file's header, the Amiga's ROM
// copies it to 0x1000.
struct Program {
  const char* what;
  std::string source;
  const char* said;  // "" for a run that gives the frame below
};

// Writes a record of a frame of two lines of two words, its lines 6 bytes apart, then stays.
const char* const kFrameProgram = R"(	lea	frame(%pc),%a0
	move.l	%a0,0x804
	move.w	#2,0x808
	move.w	#2,0x80a
	move.w	#6,0x80c
	clr.w	0x80e
	move.l	#0x4b46524d,0x800
1:	bra.s	1b
frame:	.word	0x8001,0x7ffe,0,0xf00f,0x0ff0
)";
// The program's data has five words, but its third, the 0, lies in the gap between the two lines
// and must not come back.
const std::vector<uint16_t> kFrameWords = {0x8001, 0x7ffe, 0xf00f, 0x0ff0};

// Where a program writes a record, the tag goes in last, so once it can be read at 0x800 the other
// fields are in place. The odd frame packs two 16-bit fields into each long: 0x00010001 is one
// word per line and one line.
std::vector<Program> Programs() {
  return {
      {"a frame", kFrameProgram, ""},
      {"no record", "1:	bra.s	1b\n", "no frame record after"},
      {"an illegal instruction", "	nop\n	illegal\n", "an illegal instruction at pc"},
      {"an odd frame", "	move.l	#0x2001,0x804\n	move.l	#0x00010001,0x808\n"
                       "	move.l	#0x00020000,0x80c\n	move.l	#0x4b46524d,0x800\n1:	bra.s	1b\n",
       "the frame's address is odd"},
  };
}

// Expects rather than asserts, since a googletest ASSERT cannot be used in a function that returns
// a value; after a failure the caller still gets a string.
std::string Assembled(const std::string& source) {
  AssembledCode code;
  std::string error;
  EXPECT_TRUE(AssembleText(ConfiguredToolPaths(), "\t.data\n" + source, &code, &error)) << error;
  return std::string(code.data.begin(), code.data.end());
}

// A GEMDOS program file: its 28-byte header, the text, an empty relocation list.
std::string ProgramFile(const std::string& text) {
  // The header is 2 + 4 + 22 = 28 bytes, with only the magic number and the text size filled in;
  // the zeros declare no data, bss or symbols. The four zero bytes after the text are a first
  // relocation offset of 0, which means nothing to relocate, so the programs must be
  // position-independent.
  return Big(0x601a, 2) + Big(static_cast<uint32_t>(text.size()), 4) + std::string(22, '\0') +
         text + std::string(4, '\0');
}

// A run of one program's code on a machine, in a scratch directory of its own: false, with why,
// when it gives no frame.
using RunOfCode = std::function<bool(const std::string& directory, const std::string& code,
                                     Frame* frame, uint32_t* frame_address, std::string* error)>;

// Runs the programs one after another in a single scratch directory, where each overwrites the
// file of the one before. `run` hides what differs between the machines, and `image_address` is
// where that machine puts the code.
void RunEveryProgram(const RunOfCode& run, uint32_t image_address) {
  std::string error;
  ASSERT_TRUE(InScratchDirectory(
      [&](const std::string& directory) {
        for (const Program& program : Programs()) {
          SCOPED_TRACE(program.what);
          Frame frame;
          uint32_t frame_address = 0;
          const bool ran =
              run(directory, Assembled(program.source), &frame, &frame_address, &error);
          EXPECT_EQ(ran, std::string(program.said).empty()) << error;
          if (!ran) {
            EXPECT_NE(error.find(program.said), std::string::npos) << error;
            // A refused run has no frame to compare.
            continue;
          }
          EXPECT_EQ(frame.words, kFrameWords);
          // The frame's words follow the code that names them through %pc, so their address must
          // be above the load address.
          EXPECT_GT(frame_address, image_address);
        }
        return true;
      },
      &error))
      << error;
}

TEST(RunOnSt, EndsEveryWayARunEnds) {
  if (std::string(KORRIN_HATARI).empty()) GTEST_SKIP() << "no Hatari in this build";
  RunEveryProgram(
      [](const std::string& directory, const std::string& code, Frame* frame,
         uint32_t* frame_address, std::string* error) {
        StRun run;
        run.program = directory + "/TEST.PRG";
        run.hatari = KORRIN_HATARI;
        // The programs that end in a branch to themselves never stop on their own, so the run
        // needs a limit.
        run.frames = 20;
        StRunResult result;
        // The file has to be written before the emulator is started; whichever step fails leaves
        // its reason in `error`.
        if (!WriteWholeFile(run.program, ProgramFile(code), error) ||
            !RunOnSt(run, &result, error)) {
          return false;
        }
        *frame = result.frame;
        *frame_address = result.record.frame;
        return true;
      },
      kStLoadAddress);
}

TEST(RunOnAmiga, EndsEveryWayARunEnds) {
  if (std::string(KORRIN_FS_UAE).empty()) GTEST_SKIP() << "no FS-UAE in this build";
  RunEveryProgram(
      [](const std::string& directory, const std::string& code, Frame* frame,
         uint32_t* frame_address, std::string* error) {
        AmigaRun run;
        run.image = directory + "/test.bin";
        run.fs_uae = KORRIN_FS_UAE;
        run.frames = 20;
        AmigaRunResult result;
        // The code goes into the file bare, without the header the ST needs, since the ROM copies
        // the image as it is.
        if (!WriteWholeFile(run.image, code, error) || !RunOnAmiga(run, &result, error)) {
          return false;
        }
        *frame = result.frame;
        *frame_address = result.record.frame;
        return true;
      },
      kAmigaImageAddress);
}

}  // namespace
