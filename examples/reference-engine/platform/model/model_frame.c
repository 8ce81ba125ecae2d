/* The model's frame: the passes of the test scene side by side in memory, one word free after
 * each for the word some entries write after their pass. The suite finds the frame through
 * model_layout and reads it back. */
#include <korrin/scalers.h>

#include "scaler_start.h"
#include "test_scene.h"

void EngineMain(void);

static uint16_t model_passes[TEST_SCENE_PASSES * KORRIN_CALL_MAX_WORDS];

const struct PassLayout model_layout = {model_passes, KORRIN_CALL_MAX_WORDS, TEST_SCENE_PASSES};

void EngineMain(void) {
  if (StartScalers() != 0) return;
  DrawTestScene(&model_layout);
}
