/* The ST's frame: the test scene drawn into passes as on every platform, then shown on the
 * screen, each pass a strip 16 pixels wide with its rows one under the other, since the ST's
 * screen lays out a line's 16-pixel words side by side where a pass has its rows; the scene's two
 * bands one under the other. Then the frame record says where the screen is. */
#include <korrin/frame_record.h>
#include <korrin/scalers.h>

#include "st_frame.h"
#include "scaler_start.h"
#include "test_scene.h"

void EngineMain(void);

/* The shifter shows the screen from an address a multiple of 256 in the first 4 MB. */
uint16_t st_screen[ST_SCREEN_WORDS] __attribute__((aligned(256)));

static uint16_t st_passes[TEST_SCENE_PASSES * KORRIN_CALL_MAX_WORDS];

const struct PassLayout st_layout = {st_passes, KORRIN_CALL_MAX_WORDS, TEST_SCENE_PASSES};

/* The screen's address (its high and middle bytes: the low byte is 0 on a plain ST) and high
 * resolution, for a monochrome monitor. */
#define ST_VIDEO_BASE_HIGH (*(volatile uint8_t *)0xffff8201)
#define ST_VIDEO_BASE_MIDDLE (*(volatile uint8_t *)0xffff8203)
#define ST_RESOLUTION (*(volatile uint8_t *)0xffff8260)
#define ST_HIGH_RESOLUTION 2

static void ShowScreen(const uint16_t *screen) {
  const uint32_t address = (uint32_t)screen;
  ST_VIDEO_BASE_HIGH = (uint8_t)(address >> 16);
  ST_VIDEO_BASE_MIDDLE = (uint8_t)(address >> 8);
  ST_RESOLUTION = ST_HIGH_RESOLUTION;
}

void EngineMain(void) {
  if (StartScalers() != 0) return;
  ShowScreen(st_screen);
  DrawTestScene(&st_layout);
  ShowTestScene(&st_layout, st_screen, ST_LINE_WORDS, ST_SCENE_TOP_LINE, ST_SCENE_LEFT_WORD);
  KorrinSayFrameDone(st_screen, ST_LINE_WORDS, ST_SCREEN_LINES, 2 * ST_LINE_WORDS);
}
