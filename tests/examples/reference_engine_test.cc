// The reference engine (examples/reference-engine), built from the installed package for the
// 68000 model and run there: the frame it draws, word by word, against what the geometry tables
// say its test scene draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry.h"
#include "geometry_drawing.h"
#include "model_image.h"
#include "test_scene.h"

namespace {

struct FrameLayout {
  uint32_t first_pass;
  int pass_stride;  // words
  int passes;
};

// The test scene drawn by the geometry tables into a frame of `layout`, every pass cleared to
// the background first and the words between passes left at zero.
std::vector<uint16_t> ExpectedFrame(const FrameLayout& layout) {
  std::vector<uint16_t> frame(layout.passes * layout.pass_stride, 0);
  for (int p = 0; p < layout.passes; ++p) {
    for (int row = 0; row < 48; ++row) frame[p * layout.pass_stride + row] = TEST_SCENE_BACKGROUND;
  }
  for (const ScenePlacement& placement : kTestScene) {
    const ScalerKind kind = placement.transparent ? ScalerKind::kTransparent : ScalerKind::kOpaque;
    const EntryGeometry entry = GeometryOfEntry(kind, placement.height);
    const int shift = placement.stub == 2 ? entry.stubs[1].column_shift : 0;
    // 32 source columns over height / 2 pixels, in 8.8 fixed point: (63 << 8) / height a pixel.
    const uint16_t step = static_cast<uint16_t>((63 << 8) / placement.height);
    uint16_t position = 0;
    for (int i = 0; i < placement.height / 2; ++i, position = static_cast<uint16_t>(position + step)) {
      const int pixel = placement.x + i;
      if (pixel < 0 || pixel >= layout.passes * 16) continue;
      const int column = position >> 8;
      const uint16_t or_word = static_cast<uint16_t>(0x8000u >> (pixel & 15));
      DrawByGeometry(entry, placement.stub, kTestSprite.colour[column] << shift,
                     kTestSprite.mask[column] << shift, or_word, static_cast<uint16_t>(~or_word),
                     &frame[(pixel >> 4) * layout.pass_stride]);
    }
  }
  return frame;
}

TEST(ReferenceEngine, DrawsTheTestSceneAsTheGeometryTablesSay) {
  ModelImage image;
  M68kMachine machine;
  std::string error;
  uint32_t start = 0, layout_at = 0, bss_start = 0, bss_end = 0;
  ASSERT_TRUE(ReadModelImage(KORRIN_REFERENCE_ENGINE, &image, &error) &&
              SymbolAddress(image, "_start", &start, &error) &&
              SymbolAddress(image, "model_layout", &layout_at, &error) &&
              SymbolAddress(image, "__bss_start", &bss_start, &error) &&
              SymbolAddress(image, "__bss_end", &bss_end, &error) &&
              OpenModelWithImage(image, &machine, &error))
      << error;

  M68kCall call;
  call.entry = start;
  call.registers.a[7] = kModelStackTop;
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
      ADD_FAILURE() << "pass " << i / layout.pass_stride << " word " << i % layout.pass_stride
                    << ": drawn " << std::hex << drawn[i] << ", the tables say " << expected[i];
    }
  }
  EXPECT_EQ(wrong, 0) << "words that differ";

  // The scene reaches the word after a pass, and that word is the frame's, not the next pass's.
  bool overrun = false;
  for (int p = 0; p < layout.passes; ++p) overrun = overrun || expected[p * layout.pass_stride + 48] != 0;
  EXPECT_TRUE(overrun) << "no entry of the scene writes after its pass";

  // Nothing but .bss (the frame) and the stack is written.
  for (const M68kWrite& write : result.writes) {
    const bool in_bss = write.address >= bss_start && write.address + write.size <= bss_end;
    const bool on_stack = write.address >= kModelStackTop - 1024 && write.address < kModelStackTop;
    EXPECT_TRUE(in_bss || on_stack) << "a write of " << write.size << " bytes at " << std::hex
                                    << write.address;
    if (!in_bss && !on_stack) break;
  }
}

}  // namespace
