/* A first engine on a plain Amiga 500: a screen of its own in low resolution (320 by 256, one
 * bitplane, 20 words a line) that a copper list shows, and one column of a sprite drawn through
 * each table's first stub into a pass, which is then shown as a strip 16 pixels wide, its rows
 * one line under the other. Then it says where its frame is, for a run that writes it out
 * (korrin-run). */
#include <korrin/frame_record.h>
#include <korrin/scalers.h>

#define LINE_WORDS 20
#define SCREEN_LINES 256

/* The whole image lies in chip memory, which the display and the copper read. */
uint16_t screen[LINE_WORDS * SCREEN_LINES];

/* The copper list, run from the top of every frame: the display's window and fetch for a
 * 320-pixel screen, one bitplane, white and black, the bitplane's address (filled in below),
 * then a wait for a position the beam never reaches, the list's end. */
static uint16_t copper[] = {
    0x08e, 0x2c81, /* DIWSTRT */
    0x090, 0x2cc1, /* DIWSTOP */
    0x092, 0x0038, /* DDFSTRT */
    0x094, 0x00d0, /* DDFSTOP */
    0x100, 0x1200, /* BPLCON0: one bitplane, colour */
    0x102, 0x0000, /* BPLCON1 */
    0x108, 0x0000, /* BPL1MOD */
    0x180, 0x0fff, /* COLOR00 */
    0x182, 0x0000, /* COLOR01 */
    0x0e0, 0x0000, /* BPL1PTH */
    0x0e2, 0x0000, /* BPL1PTL */
    0xffff, 0xfffe,
};

/* A call writes at most KORRIN_CALL_MAX_WORDS words from the start of its pass. */
static uint16_t pass[KORRIN_CALL_MAX_WORDS];

#define CUSTOM(offset) (*(volatile uint16_t *)(0xdff000 + (offset)))

void EngineMain(void);

static void ShowPass(int left_word) {
  for (int row = 0; row < KORRIN_PASS_WORDS; ++row) {
    screen[(104 + row) * LINE_WORDS + left_word] = pass[row];
    pass[row] = 0;
  }
}

void EngineMain(void) {
  const uint32_t address = (uint32_t)screen;
  copper[19] = (uint16_t)(address >> 16);
  copper[21] = (uint16_t)address;
  CUSTOM(0x080) = (uint16_t)((uint32_t)copper >> 16); /* COP1LC */
  CUSTOM(0x082) = (uint16_t)(uint32_t)copper;
  CUSTOM(0x088) = 0;      /* COPJMP1: the copper starts at the list */
  CUSTOM(0x096) = 0x8380; /* DMACON: DMA, bitplanes and copper on */

  /* Source rows 0 to 31 in bits 31 to 0: every other row set, drawn in the leftmost pixel. */
  KorrinCallOpaqueFirstStub(64, pass, 0xaaaaaaaa, 0x8000, 0x7fff);
  ShowPass(8);
  /* The same column, with its lower half masked out. */
  KorrinCallTransparentFirstStub(64, pass, 0xaaaaaaaa, 0xffff0000, 0x8000, 0x7fff);
  ShowPass(11);

  KorrinSayFrameDone(screen, LINE_WORDS, SCREEN_LINES, 2 * LINE_WORDS);
}
