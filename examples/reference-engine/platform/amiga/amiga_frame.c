/* The Amiga's frame: the test scene drawn into passes as on every platform, then shown on a
 * low-resolution screen of one bitplane, each pass a strip 16 pixels wide with its rows one
 * under the other, the bands one under the other. Then the frame record says where the screen
 * is. */
#include <korrin/frame_record.h>
#include <korrin/scalers.h>

#include "amiga_frame.h"
#include "scaler_start.h"
#include "test_scene.h"

void EngineMain(void);

/* Chip memory, where the display fetches from: the whole program lies there. */
uint16_t amiga_screen[AMIGA_SCREEN_WORDS] __attribute__((aligned(8)));
/* The copper list: the bitplane pointer set at the top of every frame, then the end. */
static uint16_t amiga_copper[6];

static uint16_t amiga_passes[TEST_SCENE_PASSES * KORRIN_CALL_MAX_WORDS];

const struct PassLayout amiga_layout = {amiga_passes, KORRIN_CALL_MAX_WORDS, TEST_SCENE_PASSES};

#define CUSTOM(offset) (*(volatile uint16_t *)(0xdff000 + (offset)))
#define COP1LC 0x080
#define COPJMP1 0x088
#define DIWSTRT 0x08e
#define DIWSTOP 0x090
#define DDFSTRT 0x092
#define DDFSTOP 0x094
#define DMACON 0x096
#define BPL1PTH 0x0e0
#define BPL1PTL 0x0e2
#define BPLCON0 0x100
#define BPLCON1 0x102
#define BPLCON2 0x104
#define BPL1MOD 0x108
#define COLOR00 0x180
#define COLOR01 0x182

static void ShowScreen(const uint16_t *screen) {
  const uint32_t address = (uint32_t)screen;
  amiga_copper[0] = BPL1PTH;
  amiga_copper[1] = (uint16_t)(address >> 16);
  amiga_copper[2] = BPL1PTL;
  amiga_copper[3] = (uint16_t)address;
  amiga_copper[4] = 0xffff; /* wait for a position never reached: the list's end */
  amiga_copper[5] = 0xfffe;
  CUSTOM(DIWSTRT) = 0x2c81;
  CUSTOM(DIWSTOP) = 0x2cc1;
  CUSTOM(DDFSTRT) = 0x0038;
  CUSTOM(DDFSTOP) = 0x00d0;
  CUSTOM(BPLCON0) = 0x1200; /* one bitplane, low resolution, colour */
  CUSTOM(BPLCON1) = 0;
  CUSTOM(BPLCON2) = 0;
  CUSTOM(BPL1MOD) = 0;
  CUSTOM(COLOR00) = 0x0fff;
  CUSTOM(COLOR01) = 0x0000;
  CUSTOM(COP1LC) = (uint16_t)((uint32_t)amiga_copper >> 16);
  CUSTOM(COP1LC + 2) = (uint16_t)(uint32_t)amiga_copper;
  CUSTOM(COPJMP1) = 0;
  CUSTOM(DMACON) = 0x8380; /* set: DMA, bitplanes, copper */
}

void EngineMain(void) {
  if (StartScalers() != 0) return;
  ShowScreen(amiga_screen);
  DrawTestScene(&amiga_layout);
  ShowTestScene(&amiga_layout, amiga_screen, AMIGA_LINE_WORDS, AMIGA_SCENE_TOP_LINE,
                AMIGA_SCENE_LEFT_WORD);
  KorrinSayFrameDone(amiga_screen, AMIGA_LINE_WORDS, AMIGA_SCREEN_LINES, 2 * AMIGA_LINE_WORDS);
}
