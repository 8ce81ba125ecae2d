// The build step's check of a generator's output: both programs' real output passes as its own
// kind and fails as the other's, and each way an output can be broken (cut at a line, a label
// missing or doubled, a quote in the assembly, something after it, a byte that is no printable
// ASCII) is named.
#include <gtest/gtest.h>

#include <string>

#include "opaque_scalers.h"
#include "scaler_sources.h"
#include "test_support.h"
#include "transparent_scalers.h"

namespace {

const std::string& OpaqueOutput() {
  static const std::string text = CaptureText(brenwick::GenerateScalers);
  return text;
}

const std::string& TransparentOutput() {
  static const std::string text = CaptureText(talvorn::GenerateScalers);
  return text;
}

// The text with the first `what` replaced by `with`.
std::string Replaced(const std::string& text, const std::string& what, const std::string& with) {
  std::string edited = text;
  const std::size_t at = edited.find(what);
  if (at != std::string::npos) edited.replace(at, what.size(), with);
  return edited;
}

// The text up to the end of the line that holds `what`.
std::string CutAfterLineOf(const std::string& text, const std::string& what) {
  return text.substr(0, text.find('\n', text.find(what)) + 1);
}

TEST(FragmentCheck, TakesEachProgramsOutputAsItsOwnKindOnly) {
  EXPECT_EQ(FindFragmentFault(kOpaqueFile, OpaqueOutput()), "");
  EXPECT_EQ(FindFragmentFault(kTransparentFile, TransparentOutput()), "");
  EXPECT_EQ(FindFragmentFault(kOpaqueFile, TransparentOutput()),
            "it does not define CLIP_HEIGHT before its asm statement");
  EXPECT_EQ(FindFragmentFault(kTransparentFile, OpaqueOutput()),
            "it does not define TRANS_CLIP_HEIGHT before its asm statement");
}

struct BrokenOutput {
  const char* what;
  const ScalerFileDescription* file;
  std::string text;
  std::string fault;
};

// The output with `byte` in place of the line feed after its first rts, and the fault that names
// it.
BrokenOutput WithByte(const char* what, char byte, const char* shown) {
  const std::size_t at = OpaqueOutput().find("rts\n") + 3;
  std::string text = OpaqueOutput();
  text.insert(at, 1, byte);
  return {what, &kOpaqueFile, text,
          std::string("it holds the byte ") + shown + " at offset " + std::to_string(at) +
              ", where only printable ASCII and line feeds belong"};
}

TEST(FragmentCheck, NamesWhatIsBroken) {
  const BrokenOutput cases[] = {
      {"opaque, a routine's label gone", &kOpaqueFile,
       Replaced(OpaqueOutput(), "\n__scale166:\n", "\n"),
       "its asm string refers to __scale166, which it does not define"},
      {"opaque, a routine's label twice", &kOpaqueFile,
       Replaced(OpaqueOutput(), "\n__scale004:\n", "\n__scale004:\n__scale004:\n"),
       "it defines __scale004 twice"},
      {"opaque, its jump table's label gone", &kOpaqueFile,
       Replaced(OpaqueOutput(), "\nScalerJumpTable:\n", "\n"),
       "its asm string has no ScalerJumpTable label"},
      {"opaque, a quote in the assembly", &kOpaqueFile,
       Replaced(OpaqueOutput(), "rts\n", "rts \"\n"),
       "a line of its asm string holds a quote or a backslash"},
      {"opaque, a backslash in the assembly", &kOpaqueFile,
       Replaced(OpaqueOutput(), "rts\n", "rts \\\n"),
       "a line of its asm string holds a quote or a backslash"},
      // A statement missing, unclosed or doubled is named as such, not as a quote in the string.
      {"opaque, no asm statement", &kOpaqueFile,
       Replaced(OpaqueOutput(), "asm(\".data\n", ".data\n"), "it has no asm(\" ... \"); statement"},
      {"opaque, its asm statement never closed", &kOpaqueFile,
       Replaced(OpaqueOutput(), "\");\n", "rts\n"), "its asm statement is not closed"},
      {"opaque, a second asm statement", &kOpaqueFile,
       Replaced(OpaqueOutput(), "\");\n", "\");\nasm(\".data\nrts\n\");\n"),
       "it has more than one asm statement"},
      {"opaque, a line after the statement", &kOpaqueFile, OpaqueOutput() + "int x;\n",
       "it goes on after its asm statement"},
      {"transparent, cut after the statement", &kTransparentFile,
       CutAfterLineOf(TransparentOutput(), "\");"),
       "the array sprite_delta does not follow its asm statement, complete"},
      {"transparent, cut inside sprite_delta", &kTransparentFile,
       CutAfterLineOf(TransparentOutput(), "(63<<8)/50,"),
       "the array sprite_delta does not follow its asm statement, complete"},
      // Printable ASCII ends at 0x7e.
      WithByte("opaque, a DEL", '\x7f', "0x7f"),
      WithByte("opaque, the first byte past ASCII", '\x80', "0x80"),
      WithByte("opaque, a byte of UTF-8", '\xc3', "0xc3"),
      WithByte("opaque, a tab", '\t', "0x09"),
      {"transparent, its routines' labels of the other kind", &kTransparentFile,
       Replaced(TransparentOutput(), "__tr_scale002:", "__scale002:"),
       "its asm string refers to __tr_scale002, which it does not define"},
  };
  for (const BrokenOutput& broken : cases) {
    EXPECT_EQ(FindFragmentFault(*broken.file, broken.text), broken.fault) << broken.what;
  }
}

}  // namespace
