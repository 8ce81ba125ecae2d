/* The Amiga's frame: the test scene drawn into passes as on every platform, then shown on a
 * low-resolution screen of one bitplane, each pass a strip 16 pixels wide with its rows one
 * under the other, and the screen sent over the serial port, where a checker reads it. */
#include <korrin/scalers.h>

#include "amiga_frame.h"
#include "test_scene.h"

void EngineMain(void);

/* Chip memory, where the display fetches from: the whole program lies there. */
uint16_t amiga_screen[AMIGA_SCREEN_WORDS] __attribute__((aligned(8)));
/* The copper list: the bitplane pointer set at the top of every frame, then the end. */
static uint16_t amiga_copper[6];

static uint16_t amiga_passes[TEST_SCENE_PASSES * KORRIN_CALL_MAX_WORDS];

const struct PassLayout amiga_layout = {amiga_passes, KORRIN_CALL_MAX_WORDS, TEST_SCENE_PASSES};

#define CUSTOM(offset) (*(volatile uint16_t *)(0xdff000 + (offset)))
#define SERDATR 0x018
#define SERDAT 0x030
#define SERPER 0x032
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

static void ShowPasses(const struct PassLayout *layout, uint16_t *screen) {
  const uint16_t *pass = layout->first_pass;
  for (int band = 0; band < TEST_SCENE_BANDS; ++band) {
    uint16_t *band_top =
        screen + (AMIGA_SCENE_TOP_LINE + band * TEST_SCENE_BAND_LINES) * AMIGA_LINE_WORDS;
    for (int p = 0; p < TEST_SCENE_BAND_PASSES; ++p, pass += layout->pass_stride) {
      uint16_t *column = band_top + AMIGA_SCENE_LEFT_WORD + p;
      for (int row = 0; row < KORRIN_PASS_WORDS; ++row, column += AMIGA_LINE_WORDS) {
        *column = pass[row];
      }
    }
  }
}

static void SendByte(uint8_t byte) {
  while ((CUSTOM(SERDATR) & 0x2000) == 0) {
  }
  CUSTOM(SERDAT) = (uint16_t)(0x100 | byte);
}

static void SendText(const char *text) {
  while (*text != '\0') SendByte((uint8_t)*text++);
}

static void SendLong(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) SendByte((uint8_t)(value >> shift));
}

static void SendScreen(const uint16_t *screen) {
  CUSTOM(SERPER) = 0; /* the fastest rate */
  SendText(AMIGA_FRAME_TAG);
  SendLong((uint32_t)screen);
  SendLong((uint32_t)amiga_copper[1] << 16 | amiga_copper[3]);
  for (int i = 0; i < AMIGA_SCREEN_WORDS; ++i) {
    SendByte((uint8_t)(screen[i] >> 8));
    SendByte((uint8_t)screen[i]);
  }
  SendText(AMIGA_FRAME_END);
}

void EngineMain(void) {
  ShowScreen(amiga_screen);
  DrawTestScene(&amiga_layout);
  ShowPasses(&amiga_layout, amiga_screen);
  SendScreen(amiga_screen);
}
