/*
 * Sends each placement in the scene table to the opaque or transparent drawing by its flag, after
 * the clear, which would erase sprites.
 */
#include "test_scene.h"

void DrawTestScene(const struct PassLayout *layout) {
  ClearPasses(layout, TEST_SCENE_BACKGROUND);
  for (int i = 0; i < TEST_SCENE_PLACEMENTS; ++i) {
    const struct ScenePlacement *placement = &kTestScene[i];
    if (placement->transparent) {
      DrawTransparentSprite(layout, &kTestSprite, placement->x, placement->height, placement->stub);
    } else {
      DrawOpaqueSprite(layout, &kTestSprite, placement->x, placement->height, placement->stub);
    }
  }
}
