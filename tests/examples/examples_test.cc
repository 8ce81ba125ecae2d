// What the suite builds for the 68000 and runs in the model, against the geometry tables:
// - korrin/scalers.h, compiled with and without NDEBUG (header_calls.c): what its calls draw,
//   the values the compiler had to keep across them, the heights they refuse, and the two stubs
//   of a clipped entry drawing alike; and compiled packed, a call before the tables are unpacked;
// - the reference engine (examples/reference-engine), built from the installed package: the
//   frame it draws, word by word.
// One file, so that the suite compiles GoogleTest's headers once for both.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "geometry.h"
#include "geometry_drawing.h"
#include "model_image.h"
#include "run_tool.h"
#include "scaler_tables.h"
#include "test_scene.h"

namespace {


constexpr int kGuardWords = 4;  // as header_calls.c has them around the pass
constexpr int kAreaWords = kGuardWords + 49 + kGuardWords;

struct CallsImage {
  bool ok = false;
  std::string error;
  CpuModelImage image;
  M68kMachine machine;
  uint32_t run_call = 0, call = 0, result = 0, pass_area = 0;
};

// The builds of header_calls.c, each loaded once: without assertions, with them, and with them
// and the scalers packed.
enum class Build { kNdebug, kDebug, kPacked };

CallsImage& Loaded(Build build) {
  static CallsImage images[3];
  static bool tried[3] = {false, false, false};
  const int index = static_cast<int>(build);
  CallsImage& calls = images[index];
  if (tried[index]) return calls;
  tried[index] = true;
  const char* const stems[] = {KORRIN_HEADER_CALLS_NDEBUG, KORRIN_HEADER_CALLS_DEBUG,
                               KORRIN_HEADER_CALLS_PACKED};
  const char* stem = stems[index];
  calls.ok = ReadCpuModelImage(stem, &calls.image, &calls.error) &&
             SymbolAddress(calls.image, "RunCall", &calls.run_call, &calls.error) &&
             SymbolAddress(calls.image, "call", &calls.call, &calls.error) &&
             SymbolAddress(calls.image, "result", &calls.result, &calls.error) &&
             SymbolAddress(calls.image, "pass_area", &calls.pass_area, &calls.error) &&
             OpenCpuModelWithImage(calls.image, &calls.machine, &calls.error);
  return calls;
}

// What RunCall hands back besides the geometry: enum Kept of header_calls.c.
enum class Kept : uint32_t { kColumn, kMask };

struct CallInput {
  ScalerKind kind;
  int height;
  int stub;
  uint32_t column, mask;
  uint16_t or_word, and_word;
  Kept keep;
  bool unpack = false;  // packed: the tables unpacked first
};

// struct Result of header_calls.c, field by field.
struct CallOutput {
  std::string fault;  // empty when RunCall returned
  uint32_t stub_offset, routine_height, clip_shift, words, first_word, first_source_row;
  int end_word;
  uint32_t pass, kept;
  std::vector<uint16_t> area;  // the pass and its guard words after the call
};

// Runs RunCall with random registers around it and `area` as the pass and its guards; checks
// that the registers the ABI keeps across a call are kept.
CallOutput RunCall(CallsImage& calls, const CallInput& in, const std::vector<uint16_t>& area,
                   std::mt19937& random) {
  CallOutput out{};
  M68kMachine* machine = &calls.machine;
  WriteLongs(machine, calls.call,
             {in.kind == ScalerKind::kTransparent ? 1u : 0u, static_cast<uint32_t>(in.stub),
              static_cast<uint32_t>(in.height), in.column, in.mask, in.or_word, in.and_word,
              static_cast<uint32_t>(in.keep), in.unpack ? 1u : 0u});
  WriteWords(machine, calls.pass_area, area);
  M68kCall call;
  call.entry = calls.run_call;
  if (in.unpack) call.max_instructions = 1000000;
  for (uint32_t& d : call.registers.d) d = static_cast<uint32_t>(random());
  for (uint32_t& a : call.registers.a) a = static_cast<uint32_t>(random()) & 0xfffffe;
  call.registers.a[7] = kCpuModelStackTop;
  const M68kCallResult result = CallSubroutine(machine, call);
  if (!result.returned) {
    out.fault = result.fault;
    return out;
  }
  for (int r = 2; r < 8; ++r) {
    EXPECT_EQ(result.registers.d[r], call.registers.d[r]) << "RunCall did not keep %d" << r;
    if (r < 7) {
      EXPECT_EQ(result.registers.a[r], call.registers.a[r]) << "RunCall did not keep %a" << r;
    }
  }
  const std::vector<uint32_t> fields = ReadLongs(machine, calls.result, 9);
  out.stub_offset = fields[0];
  out.routine_height = fields[1];
  out.clip_shift = fields[2];
  out.words = fields[3];
  out.first_word = fields[4];
  out.first_source_row = fields[5];
  out.end_word = static_cast<int32_t>(fields[6]);
  out.pass = fields[7];
  out.kept = fields[8];
  out.area = ReadWords(machine, calls.pass_area, kAreaWords);
  return out;
}

std::string Describe(const CallInput& in) {
  return std::string(DescriptionOf(in.kind).name) + " height " + std::to_string(in.height) +
         " stub " + std::to_string(in.stub);
}

// Checks a call that returned against the geometry of `height`, the entry it must have used.
void ExpectCallOf(CallsImage& calls, const CallInput& in, int height, int stub,
                  const std::vector<uint16_t>& area, const CallOutput& out) {
  ASSERT_TRUE(out.fault.empty()) << out.fault;
  const EntryGeometry entry = GeometryOfEntry(in.kind, height);
  std::vector<uint16_t> expected = area;
  const int end = DrawByGeometry(entry, stub, in.column, in.mask, in.or_word, in.and_word,
                                 &expected[kGuardWords]);
  EXPECT_EQ(out.area, expected) << "the words drawn";
  EXPECT_EQ(out.end_word, end) << "%a0 on return";
  EXPECT_EQ(out.stub_offset, static_cast<uint32_t>(StubOffset(height, stub)));
  EXPECT_EQ(out.routine_height, static_cast<uint32_t>(entry.routine_height));
  EXPECT_EQ(out.clip_shift, static_cast<uint32_t>(entry.stubs[1].column_shift));
  EXPECT_EQ(out.words, static_cast<uint32_t>(entry.stubs[0].words));
  EXPECT_EQ(out.first_word, static_cast<uint32_t>(entry.stubs[stub - 1].first_word));
  EXPECT_EQ(out.first_source_row, static_cast<uint32_t>(entry.source_rows.front()));
  EXPECT_EQ(out.pass, calls.pass_area + 2 * kGuardWords);
  if (in.keep == Kept::kMask) {
    EXPECT_EQ(out.kept, in.mask) << "the mask, kept across the call";
  } else {
    EXPECT_EQ(out.kept, in.column) << "the column, kept across the call";
  }
}

std::vector<uint16_t> RandomArea(std::mt19937& random) {
  std::vector<uint16_t> area(kAreaWords);
  for (uint16_t& word : area) word = static_cast<uint16_t>(random());
  return area;
}

// Every form of stub and the edges of the geometry: the overrun of 66 to 94, the full pass of
// 96, the first clipped entries, the rotating second stubs, the entries shared by heights.
struct HeightCase {
  ScalerKind kind;
  int height;
};

const HeightCase kHeights[] = {
    {ScalerKind::kOpaque, 2},        {ScalerKind::kOpaque, 64},      {ScalerKind::kOpaque, 66},
    {ScalerKind::kOpaque, 96},       {ScalerKind::kOpaque, 100},     {ScalerKind::kOpaque, 134},
    {ScalerKind::kOpaque, 136},      {ScalerKind::kOpaque, 170},     {ScalerKind::kTransparent, 2},
    {ScalerKind::kTransparent, 32},  {ScalerKind::kTransparent, 96}, {ScalerKind::kTransparent, 104},
    {ScalerKind::kTransparent, 120},
};

TEST(ScalersHeader, CallsDrawWhatTheGeometryTablesSay) {
  std::mt19937 random(68000);
  for (bool asserts : {true, false}) {
    CallsImage& calls = Loaded(asserts ? Build::kDebug : Build::kNdebug);
    ASSERT_TRUE(calls.ok) << calls.error;
    for (const HeightCase& h : kHeights) {
      for (int stub = 1; stub <= 2; ++stub) {
        for (int pattern = 0; pattern < 4; ++pattern) {
          const uint16_t or_word = static_cast<uint16_t>(random());
          const CallInput in{h.kind,
                             h.height,
                             stub,
                             static_cast<uint32_t>(random()),
                             static_cast<uint32_t>(random()),
                             or_word,
                             static_cast<uint16_t>(~or_word),
                             pattern % 2 == 0 ? Kept::kColumn : Kept::kMask};
          SCOPED_TRACE(Describe(in) + (asserts ? ", assertions on" : ", NDEBUG"));
          const std::vector<uint16_t> area = RandomArea(random);
          ExpectCallOf(calls, in, in.height, stub, area, RunCall(calls, in, area, random));
        }
      }
    }
  }
}

// Above 96 no routine reads the rows the second stub shifts out, so the first stub with the full
// column draws what the second draws with the column moved up by the clip shift: the same words
// and the same %a0, for the cheaper call.
TEST(ScalersHeader, FirstStubWithTheFullColumnDrawsWhatTheSecondDrawsShifted) {
  CallsImage& calls = Loaded(Build::kNdebug);
  ASSERT_TRUE(calls.ok) << calls.error;
  std::mt19937 random(96);
  for (const ScalerFileDescription* file : {&kOpaqueFile, &kTransparentFile}) {
    for (int height = 98; height <= file->last_entry_height; height += 2) {
      const int shift = GeometryOfEntry(file->kind, height).stubs[1].column_shift;
      for (int pattern = 0; pattern < 2; ++pattern) {
        const uint16_t or_word = static_cast<uint16_t>(random());
        const CallInput full{file->kind, height, 1, static_cast<uint32_t>(random()),
                             static_cast<uint32_t>(random()), or_word,
                             static_cast<uint16_t>(~or_word), Kept::kColumn};
        CallInput shifted = full;
        shifted.stub = 2;
        shifted.column = full.column << shift;
        shifted.mask = full.mask << shift;
        SCOPED_TRACE(Describe(full));
        const std::vector<uint16_t> area = RandomArea(random);
        const CallOutput first = RunCall(calls, full, area, random);
        const CallOutput second = RunCall(calls, shifted, area, random);
        ASSERT_TRUE(first.fault.empty() && second.fault.empty()) << first.fault << second.fault;
        EXPECT_EQ(first.area, second.area);
        EXPECT_EQ(first.end_word, second.end_word);
      }
    }
  }
}

// A height the table has no entry for, or a stub other than 1 and 2: with assertions the call
// traps before it draws anything; under NDEBUG it draws through the clamped entry.
TEST(ScalersHeader, RefusesHeightsAndStubsOutsideTheTable) {
  struct Refused {
    ScalerKind kind;
    int height;
    int stub;
    int clamped_height;
    int clamped_stub;
  };
  const Refused cases[] = {
      {ScalerKind::kOpaque, 3, 1, 2, 1},        {ScalerKind::kOpaque, 0, 2, 2, 2},
      {ScalerKind::kOpaque, -40, 1, 2, 1},      {ScalerKind::kOpaque, 99, 2, 98, 2},
      {ScalerKind::kOpaque, 172, 1, 170, 1},    {ScalerKind::kOpaque, 1000, 2, 170, 2},
      {ScalerKind::kOpaque, 50, 3, 50, 1},      {ScalerKind::kTransparent, 121, 2, 120, 2},
      {ScalerKind::kTransparent, 122, 1, 120, 1}, {ScalerKind::kTransparent, 64, 0, 64, 1},
      {ScalerKind::kTransparent, 57, 1, 56, 1},   {ScalerKind::kTransparent, 119, 2, 118, 2},
      {ScalerKind::kTransparent, 0, 1, 2, 1},
  };
  std::mt19937 random(1);
  for (const Refused& c : cases) {
    const CallInput in{c.kind,  c.height, c.stub,  0x12345678u,
                       0xfedcba98u, 0x0180u, 0xfe7fu, Kept::kColumn};
    SCOPED_TRACE(Describe(in));
    const std::vector<uint16_t> area = RandomArea(random);
    CallsImage& debug = Loaded(Build::kDebug);
    ASSERT_TRUE(debug.ok) << debug.error;
    const CallOutput trapped = RunCall(debug, in, area, random);
    EXPECT_NE(trapped.fault.find("exception 39 (trap)"), std::string::npos)
        << "with assertions: " << (trapped.fault.empty() ? "returned" : trapped.fault);
    CallsImage& ndebug = Loaded(Build::kNdebug);
    ASSERT_TRUE(ndebug.ok) << ndebug.error;
    ExpectCallOf(ndebug, in, c.clamped_height, c.clamped_stub, area, RunCall(ndebug, in, area, random));
  }
}

// Packed, an engine that calls through a stub before KorrinUnpackScalerTables (the keyword added
// to its build and nothing else) traps at that first call, where the stub's address would be an
// offset from 0; once the tables are unpacked, the same call draws what the geometry says. The
// memory below the image holds illegal instructions, so that a call that jumped there shows as
// one (exception 4) and not as whatever the image's first bytes would do.
TEST(ScalersHeader, APackedCallBeforeTheTablesAreUnpackedTraps) {
  std::mt19937 random(2);
  CallsImage& packed = Loaded(Build::kPacked);
  ASSERT_TRUE(packed.ok) << packed.error;
  const std::vector<uint16_t> illegal((0x10000 - 0x400) / 2, 0x4afc);
  WriteWords(&packed.machine, 0x400, illegal);
  // Every call before any unpacking, then every call after it: the image keeps the tables.
  for (bool unpack : {false, true}) {
    for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
      for (int stub : {1, 2}) {
        CallInput in{kind, 100, stub, 0x12345678u, 0xfedcba98u, 0x0180u, 0xfe7fu, Kept::kColumn};
        in.unpack = unpack;
        SCOPED_TRACE(Describe(in) + (unpack ? ", unpacked" : ", not unpacked"));
        const std::vector<uint16_t> area = RandomArea(random);
        const CallOutput out = RunCall(packed, in, area, random);
        if (unpack) {
          ExpectCallOf(packed, in, in.height, stub, area, out);
        } else {
          EXPECT_NE(out.fault.find("exception 39 (trap)"), std::string::npos)
              << (out.fault.empty() ? "returned" : out.fault);
        }
      }
    }
  }
}

// What compiling an engine's unit with korrin/scalers.h gives: the compiler's messages, or ""
// when it compiled. `source` follows the include, with a pass and a height variable at hand.
std::string CompileWithTheHeader(const std::string& source, const char* level) {
  std::string error;
  const std::string dir = MakeScratchDirectory(&error);
  if (dir.empty()) return error;
  const std::string unit = "#include <korrin/scalers.h>\n"
                           "uint16_t pass[KORRIN_CALL_MAX_WORDS];\n"
                           "int height = 64;\n" + source + "\n";
  std::string messages;
  if (!WriteWholeFile(dir + "/unit.c", unit, &error)) {
    messages = error;
  } else {
    const std::vector<std::string> compile = {
        KORRIN_M68K_GCC, "-m68000", "-std=c11", "-Wall", "-Wextra", "-Werror", level,
        "-DINTERNAL_REFERENCED=", "-I" KORRIN_INCLUDE_DIR, "-I" KORRIN_GENERATED_DIR,
        "-c", "-o", dir + "/unit.o", dir + "/unit.c"};
    const ToolRun run = RunTool(compile, dir);
    if (!RanCleanly(run)) messages = DescribeToolRun(compile, run);
  }
  RemoveScratchDirectory(dir);
  return messages;
}

// A constant height without an entry stops the compile, with a message naming the table, for
// every kind of function that takes a height; a height in the table, or any that is no constant
// expression (a const variable's, one with a side effect), compiles, also with optimisation,
// which works out the values of such heights but must not refuse them.
TEST(ScalersHeader, RefusesAConstantHeightWithoutAnEntryWhenCompiled) {
  struct Unit {
    const char* source;
    const char* refused_by;  // nullptr: it compiles
  };
  const Unit units[] = {
      {"void F(void) { KorrinCallOpaqueFirstStub(65, pass, 0, 0x8000, 0x7fff); }", "opaque"},
      {"void F(void) { KorrinCallOpaqueSecondStub(172, pass, 0, 0x8000, 0x7fff); }", "opaque"},
      {"const void *F(void) { return KorrinFindOpaqueStub(0, 1); }", "opaque"},
      {"int F(void) { return KorrinGetOpaqueGeometry(-2)->words; }", "opaque"},
      {"void F(void) { KorrinCallTransparentFirstStub(121, pass, 0, 0, 0x8000, 0x7fff); }",
       "transparent"},
      {"int F(void) { return KorrinGetTransparentSourceRows(KORRIN_TRANSPARENT_LAST_HEIGHT + 2)[0]; }",
       "transparent"},
      {"int F(void) { return KorrinGetSpriteDelta(2 * 61); }", "transparent"},
      {"void F(void) { KorrinCallOpaqueFirstStub(KORRIN_OPAQUE_LAST_HEIGHT, pass, 0, 1, 1);\n"
       "  KorrinCallTransparentSecondStub(KORRIN_TRANSPARENT_LAST_HEIGHT, pass, 0, 0, 1, 1);\n"
       "  KorrinCallOpaqueSecondStub(height++, pass, 0, 1, 1); }\n"
       "void H(void) { const int refused = 65; KorrinCallOpaqueFirstStub(refused, pass, 0, 1, 1); }\n"
       "int G(int h) { return KorrinFindTransparentStub(h, 2) != 0; }",
       nullptr},
      // The largest heights to use are the generated files' own.
      {"#include \"opaque_scalers.h\"\n#include \"transparent_scalers_data.c\"\n"
       "_Static_assert(KORRIN_OPAQUE_CLIP_HEIGHT == CLIP_HEIGHT, \"opaque\");\n"
       "_Static_assert(KORRIN_TRANSPARENT_CLIP_HEIGHT == TRANS_CLIP_HEIGHT, \"transparent\");\n"
       "int F(void) { return KorrinGetSpriteDelta(KORRIN_TRANSPARENT_CLIP_HEIGHT) + sprite_delta[0]; }",
       nullptr},
  };
  for (const Unit& unit : units) {
    SCOPED_TRACE(unit.source);
    if (unit.refused_by == nullptr) {
      for (const char* level : {"-O0", "-O2"}) EXPECT_EQ(CompileWithTheHeader(unit.source, level), "") << level;
      continue;
    }
    const std::string messages = CompileWithTheHeader(unit.source, "-O0");
    EXPECT_NE(messages.find(std::string("no entry in the ") + unit.refused_by + " table"),
              std::string::npos)
        << messages;
  }
}

// The reference engine.


struct FrameLayout {
  uint32_t first_pass;
  int pass_stride;  // words
  int passes;
};

std::vector<uint16_t> ExpectedFrame(const FrameLayout& layout) {
  return TestSceneByGeometry(layout.pass_stride);
}

// The engine built with either layout, or packed, draws the same frame, word for word. Below the
// stack's top it writes at most `stack_bytes`.
void CheckReferenceEngine(const char* image_path, uint32_t stack_bytes = 1024) {
  SCOPED_TRACE(image_path);
  CpuModelImage image;
  M68kMachine machine;
  std::string error;
  uint32_t start = 0, layout_at = 0, bss_start = 0, bss_end = 0;
  ASSERT_TRUE(ReadCpuModelImage(image_path, &image, &error) &&
              SymbolAddress(image, "_start", &start, &error) &&
              SymbolAddress(image, "model_layout", &layout_at, &error) &&
              SymbolAddress(image, "__bss_start", &bss_start, &error) &&
              SymbolAddress(image, "__bss_end", &bss_end, &error) &&
              OpenCpuModelWithImage(image, &machine, &error))
      << error;

  M68kCall call;
  call.entry = start;
  call.registers.a[7] = kCpuModelStackTop;
  call.max_instructions = 2000000;
  const M68kCallResult result = CallSubroutine(&machine, call);
  ASSERT_TRUE(result.returned) << result.fault;

  // struct PassLayout: the first pass's address, then the stride and the number of passes.
  const std::vector<uint16_t> fields = ReadWords(&machine, layout_at, 4);
  const FrameLayout layout{static_cast<uint32_t>(fields[0]) << 16 | fields[1], fields[2], fields[3]};
  ASSERT_EQ(layout.passes, TEST_SCENE_PASSES);
  ASSERT_GE(layout.pass_stride, 49) << "the word after a pass would fall on the next pass";

  const std::vector<uint16_t> drawn =
      ReadWords(&machine, layout.first_pass, layout.passes * layout.pass_stride);
  const std::vector<uint16_t> expected = ExpectedFrame(layout);
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (drawn[i] == expected[i]) continue;
    if (++wrong <= 8) {
      const auto stride = static_cast<std::size_t>(layout.pass_stride);
      ADD_FAILURE() << "pass " << i / stride << " word " << i % stride
                    << ": drawn " << std::hex << drawn[i] << ", the tables say " << expected[i];
    }
  }
  EXPECT_EQ(wrong, 0) << "words that differ";

  // The scene writes the word after a pass (routines 66 to 94 through the first stub), and that
  // word is the frame's, not the next pass's. It shows the column's last row, which the sprite's
  // border leaves clear, so the write log says where it went and not the word's value.
  bool overrun = false;
  const uint32_t frame_end =
      layout.first_pass + 2u * static_cast<uint32_t>(layout.passes * layout.pass_stride);
  for (const M68kWrite& write : result.writes) {
    if (write.address < layout.first_pass || write.address >= frame_end) continue;
    const uint32_t word = (write.address - layout.first_pass) / 2;
    overrun = overrun || word % static_cast<uint32_t>(layout.pass_stride) == 48;
  }
  EXPECT_TRUE(overrun) << "no entry of the scene writes after its pass";

  // Nothing but .bss (the frame) and the stack is written.
  for (const M68kWrite& write : result.writes) {
    const bool in_bss = write.address >= bss_start && write.address + write.size <= bss_end;
    const bool on_stack =
        write.address >= kCpuModelStackTop - stack_bytes && write.address < kCpuModelStackTop;
    EXPECT_TRUE(in_bss || on_stack) << "a write of " << write.size << " bytes at " << std::hex
                                    << write.address;
    if (!in_bss && !on_stack) break;
  }
}

TEST(ReferenceEngine, DrawsTheTestSceneAsTheGeometryTablesSay) {
  CheckReferenceEngine(KORRIN_REFERENCE_ENGINE);
}

TEST(ReferenceEngine, WithTheFastLayoutDrawsTheSameFrame) {
  CheckReferenceEngine(KORRIN_REFERENCE_ENGINE_FAST);
}

// Packed: the code unpacked into the engine's .bss first, the unpacker's frame on the stack.
TEST(ReferenceEngine, PackedDrawsTheSameFrame) {
  CheckReferenceEngine(KORRIN_REFERENCE_ENGINE_PACKED, 4096);
}

}  // namespace
