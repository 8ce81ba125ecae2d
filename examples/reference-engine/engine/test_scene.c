#include "test_scene.h"

void DrawTestScene(const struct PassLayout *layout) {
  uint16_t *band_start = layout->first_pass;
  for (int band = 0; band < TEST_SCENE_BANDS; ++band) {
    const struct PassLayout passes = {band_start, layout->pass_stride, TEST_SCENE_BAND_PASSES};
    FillPasses(&passes, kTestSceneBackground[band]);
    for (int i = 0; i < TEST_SCENE_PLACEMENTS; ++i) {
      const struct ScenePlacement *placement = &kTestScene[i];
      if (placement->transparent != band) continue;
      if (placement->transparent) {
        DrawTransparentSprite(&passes, &kTestSprite, placement->x, placement->height,
                              placement->stub);
      } else {
        DrawOpaqueSprite(&passes, &kTestSprite, placement->x, placement->height, placement->stub);
      }
    }
    /* The next band's first pass, without a multiply: the 68000 has no 32-bit one. */
    for (int p = 0; p < TEST_SCENE_BAND_PASSES; ++p) band_start += layout->pass_stride;
  }
}
