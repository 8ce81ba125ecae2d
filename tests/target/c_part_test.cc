// The C part of both files of both layouts (every line outside the asm statement) compiled as an engine compiles
// it, with the m68k cross compiler the engine is built with: the height macros usable from C
// with their values, sprite_delta against the declaration an engine writes for it, with
// INTERNAL_REFERENCED empty (external linkage) and static (a local symbol, as nm shows), and its
// values, compiled and run on the host.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"
#include "target_files.h"

namespace {

// A #line directive, so that the compiler's messages name the file and its own line numbers.
std::string LineMarker(int line, const std::string& path) {
  std::string quoted;
  for (char c : path) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return "#line " + std::to_string(line) + " \"" + quoted + "\"\n";
}

// Every line of the file outside the asm statement, and then the engine's code that uses it.
std::string CPartOf(const LoadedScalerFile& loaded) {
  int asm_lines = 0;
  for (char c : loaded.parts.asm_text) asm_lines += c == '\n';
  // The string's lines start on the opening line; the closing line follows them.
  const int after_closing = loaded.parts.asm_first_line + asm_lines + 1;
  return LineMarker(1, loaded.path) + loaded.parts.before_asm +
         LineMarker(after_closing, loaded.path) + loaded.parts.after_asm +
         LineMarker(1, "engine code");
}

struct Compiled {
  bool ok = false;
  std::string failure;  // the compiler's command, status and messages
  std::string symbols;  // nm's listing of the object
};

// Compiles `source` into an m68k object for the plain 68000, with warnings as errors and the
// given INTERNAL_REFERENCED, and lists its symbols.
Compiled CompileForThe68000(const std::string& source, const std::string& internal_referenced) {
  Compiled compiled;
  std::string error;
  const std::string dir = MakeScratchDirectory(&error);
  if (dir.empty()) {
    compiled.failure = error;
    return compiled;
  }
  const std::string path = dir + "/unit.c";
  const std::string object = dir + "/unit.o";
  const std::vector<std::string> compile = {KORRIN_M68K_GCC, "-m68000", "-std=c11", "-Wall",
                                            "-Wextra", "-Werror", "-O0",
                                            "-DINTERNAL_REFERENCED=" + internal_referenced,
                                            "-c", "-o", object, path};
  // The format named, so that nm does not load the linker plugins (m68k_assembler.cc).
  const std::vector<std::string> list = {KORRIN_M68K_NM, "--target=elf32-m68k", object};
  if (!WriteWholeFile(path, source, &error)) {
    compiled.failure = error;
  } else if (const ToolRun run = RunTool(compile, dir); !RanCleanly(run)) {
    compiled.failure = DescribeToolRun(compile, run);
  } else if (const ToolRun nm = RunTool(list, dir); !RanCleanly(nm)) {
    compiled.failure = DescribeToolRun(list, nm);
  } else {
    compiled.symbols = nm.out;
    compiled.ok = true;
  }
  RemoveScratchDirectory(dir);
  return compiled;
}

// nm's type letter of a symbol ("D" global data, "d" local data), or "" when it is not listed.
std::string SymbolType(const std::string& listing, const std::string& name) {
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string value, type, symbol;
    if (fields >> value >> type >> symbol && symbol == name) return type;
  }
  return "";
}

class CPart : public testing::TestWithParam<ScalerLayout> {};

struct HeightMacro {
  ScalerKind kind;
  const char* name;
  int value;  // the largest height the engine may use with the file's table
};

TEST_P(CPart, HeightMacroIsUsableFromCWithItsValue) {
  const HeightMacro macros[] = {{ScalerKind::kOpaque, "CLIP_HEIGHT", 168},
                                {ScalerKind::kTransparent, "TRANS_CLIP_HEIGHT", 118}};
  for (const HeightMacro& macro : macros) {
    const LoadedScalerFile& loaded = LoadTargetFile(macro.kind, GetParam());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const std::string name = macro.name;
    const std::string value = std::to_string(macro.value);
    // In the preprocessor, in a constant expression and as an array size, as engine code uses it.
    const std::string use = "\n#ifndef " + name + "\n#error " + name + " is not defined\n#endif\n" +
                            "#if " + name + " != " + value + "\n#error " + name + " is not " +
                            value + "\n#endif\n" + "_Static_assert(" + name + " + 0 == " + value +
                            ", \"" + name + " is not " + value + "\");\n" +
                            "char korrin_rows[" + name + " * 2];\n";
    const Compiled compiled = CompileForThe68000(CPartOf(loaded) + use, "");
    EXPECT_TRUE(compiled.ok) << loaded.path << ": " << compiled.failure;
  }
}

// sprite_delta as an engine declares it where it uses it.
const std::string kEngineDeclaration = "extern unsigned short sprite_delta[60];";
const char kEngineUse[] =
    "\nunsigned short KorrinDelta(int height) { return sprite_delta[height / 2 - 1]; }\n";

TEST_P(CPart, SpriteDeltaMatchesTheEnginesDeclarationWithEitherLinkage) {
  const LoadedScalerFile& loaded = LoadTargetFile(ScalerKind::kTransparent, GetParam());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const std::string c_part = CPartOf(loaded);
  const struct {
    const char* internal_referenced;
    std::string source;  // a `static` array may be declared extern only after its definition
    const char* symbol_type;
    const char* linkage;
  } cases[] = {
      {"", LineMarker(1, "engine code") + kEngineDeclaration + "\n" + c_part + kEngineUse, "D",
       "external linkage"},
      {"static", c_part + kEngineDeclaration + "\n" + kEngineUse, "d", "a local symbol"},
  };
  for (const auto& c : cases) {
    const Compiled compiled = CompileForThe68000(c.source, c.internal_referenced);
    const std::string where = loaded.path + ", with INTERNAL_REFERENCED \"" +
                              c.internal_referenced + "\"";
    ASSERT_TRUE(compiled.ok) << where << ", against the engine's " << kEngineDeclaration << ": "
                             << compiled.failure;
    EXPECT_EQ(SymbolType(compiled.symbols, "sprite_delta"), c.symbol_type)
        << where << ": sprite_delta should be " << c.linkage
        << "; does its declaration open with INTERNAL_REFERENCED? nm lists:\n"
        << compiled.symbols;
  }
}

// Appended to the C part: prints the element count and the values.
const char kPrinter[] = R"(
#include <stdio.h>
int main(void) {
  unsigned long count = sizeof sprite_delta / sizeof sprite_delta[0];
  unsigned long i;
  printf("%lu\n", count);
  for (i = 0; i < count; ++i) printf("%u\n", (unsigned)sprite_delta[i]);
  return 0;
}
)";

TEST_P(CPart, SpriteDeltaHoldsTheStepOfEveryHeight) {
  const LoadedScalerFile& loaded = LoadTargetFile(ScalerKind::kTransparent, GetParam());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  std::string error;
  const std::string dir = MakeScratchDirectory(&error);
  ASSERT_NE(dir, "") << error;
  const std::string source = dir + "/sprite_delta.c";
  const std::string program = dir + "/sprite_delta";
  ASSERT_TRUE(WriteWholeFile(source, loaded.parts.after_asm + kPrinter, &error)) << error;

  const std::vector<std::string> compile = {KORRIN_HOST_CC, "-std=c11", "-Wall", "-Wextra",
                                            "-Werror", "-DINTERNAL_REFERENCED=", "-o", program,
                                            source};
  const ToolRun compiled = RunTool(compile, dir);
  ToolRun ran;
  if (RanCleanly(compiled)) ran = RunTool({program}, dir);
  RemoveScratchDirectory(dir);
  ASSERT_TRUE(RanCleanly(compiled)) << loaded.path << ": " << DescribeToolRun(compile, compiled);
  ASSERT_TRUE(RanCleanly(ran)) << DescribeToolRun({program}, ran);

  std::istringstream out(ran.out);
  unsigned long count = 0;
  out >> count;
  ASSERT_EQ(count, 60u) << loaded.path;
  for (unsigned k = 0; k < 60; ++k) {
    unsigned value = 0;
    out >> value;
    EXPECT_EQ(value, 63u * 256u / (2u * k + 2u)) << loaded.path << ": element " << k
                                                 << " (height " << 2 * k + 2 << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Scalers, CPart,
                         testing::ValuesIn(kScalerLayouts),
                         [](const testing::TestParamInfo<ScalerLayout>& param_info) {
                           return std::string(DescriptionOf(param_info.param).title);
                         });

}  // namespace
