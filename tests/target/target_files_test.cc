// Which file a check takes: a file whose banner names the program of the check's kind and layout
// loads; any other is refused with both named, so that a file pointed at by the wrong variable
// fails at once and says which variable it belongs to.
#include <gtest/gtest.h>

#include <string>

#include "scaler_readers.h"
#include "target_files.h"

namespace {

// The build's generated files are named as the core names each kind's file in each layout.
TEST(TargetFiles, AreTheGeneratedFilesOfTheirKindAndLayout) {
  for (ScalerLayout layout : kScalerLayouts) {
    for (ScalerKind kind : {ScalerKind::kOpaque, ScalerKind::kTransparent}) {
      const TargetFile& target = TargetFileOf(kind, layout);
      const std::string path = target.default_path;
      const std::string name = "/" + FileNameOf(*target.file, layout);
      EXPECT_EQ(target.file->kind, kind);
      EXPECT_EQ(target.layout, layout);
      ASSERT_GE(path.size(), name.size());
      EXPECT_EQ(path.substr(path.size() - name.size()), name) << path;
    }
  }
}

// A small file: the banner as the programs write it, naming `program`, and an asm statement
// with both tables' labels, so that a file the banner check lets through loads.
std::string FileNaming(const std::string& program) {
  const std::string rule = "//" + std::string(77, '=') + "\n";
  return rule + "// this file was automatically generated with:\n//\n// " + program +
         " v1.04 - Part of Korrin-Engine\n// written by the Korrin-Engine authors\n" + rule +
         "\nasm(\".data\nScalerJumpTable:\nTransScalerJumpTable:\nrts\n\");\n";
}

struct Case {
  ScalerKind kind;
  ScalerLayout layout;
  std::string text;
  const char* refusal[4];  // what the error names, all of it; none for a file that loads
};

TEST(TargetFiles, TakeOnlyAFileWhoseBannerNamesTheirKindAndLayout) {
  constexpr ScalerKind kOpaque = ScalerKind::kOpaque;
  constexpr ScalerKind kTransparent = ScalerKind::kTransparent;
  constexpr ScalerLayout kStandard = ScalerLayout::kStandard;
  constexpr ScalerLayout kFast = ScalerLayout::kFast;
  const Case cases[] = {
      {kOpaque, kStandard, FileNaming("Brenwick"), {}},
      {kOpaque, kFast, FileNaming("Brenwick-fast"), {}},
      {kTransparent, kStandard, FileNaming("Talvorn"), {}},
      {kTransparent, kFast, FileNaming("Talvorn-fast"), {}},
      // The other layout: a fast file given in the standard layout's variable, and the reverse.
      {kOpaque,
       kStandard,
       FileNaming("Brenwick-fast"),
       {"Brenwick-fast (the fast layout's opaque file)",
        "KORRIN_OPAQUE_SCALERS names the standard layout's opaque file (Brenwick)",
        "point KORRIN_OPAQUE_SCALERS_FAST at this file"}},
      {kTransparent,
       kFast,
       FileNaming("Talvorn"),
       {"Talvorn (the standard layout's transparent file)",
        "KORRIN_TRANSPARENT_SCALERS_FAST names the fast layout's transparent file (Talvorn-fast)",
        "point KORRIN_TRANSPARENT_SCALERS at this file"}},
      // The other kind.
      {kOpaque,
       kFast,
       FileNaming("Talvorn-fast"),
       {"Talvorn-fast (the fast layout's transparent file)",
        "KORRIN_OPAQUE_SCALERS_FAST names the fast layout's opaque file (Brenwick-fast)"}},
      // No program of a scaler file, or no banner at all.
      {kOpaque,
       kStandard,
       FileNaming("brenwick"),
       {"its banner names \"brenwick\", no scaler program",
        "the opaque file's programs are Brenwick and Brenwick-fast"}},
      {kTransparent,
       kStandard,
       "asm(\"\nTransScalerJumpTable:\n\");\n",
       {"the text opens with no banner",
        "the transparent file's programs are Talvorn and Talvorn-fast"}},
  };
  for (const Case& c : cases) {
    const TargetFile& target = TargetFileOf(c.kind, c.layout);
    SCOPED_TRACE(target.path_variable + (": " + c.text.substr(0, 200)));
    const LoadedScalerFile loaded = LoadTargetText(target, "copy.c", c.text);
    if (c.refusal[0] == nullptr) {
      EXPECT_TRUE(loaded.ok) << loaded.error;
      EXPECT_EQ(loaded.layout, c.layout);
      continue;
    }
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error.rfind("copy.c: ", 0), 0u) << loaded.error;
    for (const char* part : c.refusal) {
      if (part == nullptr) continue;
      EXPECT_NE(loaded.error.find(part), std::string::npos) << loaded.error;
    }
  }
}

}  // namespace
