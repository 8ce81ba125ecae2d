/* A first engine on a plain Atari ST: a screen of its own in high resolution (640 by 400, one
 * bitplane, 40 words a line), and one column of a sprite drawn through each table's first stub
 * into a pass, which is then shown as a strip 16 pixels wide, its rows one line under the other.
 * Then it says where its frame is, for a run that writes it out (korrin-run). */
#include <korrin/frame_record.h>
#include <korrin/scalers.h>

#define LINE_WORDS 40
#define SCREEN_LINES 400

/* The shifter shows the screen from an address that is a multiple of 256. */
uint16_t screen[LINE_WORDS * SCREEN_LINES] __attribute__((aligned(256)));

/* A call writes at most KORRIN_CALL_MAX_WORDS words from the start of its pass. */
static uint16_t pass[KORRIN_CALL_MAX_WORDS];

void EngineMain(void);

static void ShowPass(int left_word) {
  for (int row = 0; row < KORRIN_PASS_WORDS; ++row) {
    screen[(176 + row) * LINE_WORDS + left_word] = pass[row];
    pass[row] = 0;
  }
}

void EngineMain(void) {
  const uint32_t address = (uint32_t)screen;
  *(volatile uint8_t *)0xffff8201 = (uint8_t)(address >> 16); /* video base, high byte */
  *(volatile uint8_t *)0xffff8203 = (uint8_t)(address >> 8);  /* and middle byte */
  *(volatile uint8_t *)0xffff8260 = 2;                         /* high resolution */

  /* Source rows 0 to 31 in bits 31 to 0: every other row set, drawn in the leftmost pixel. */
  KorrinCallOpaqueFirstStub(64, pass, 0xaaaaaaaa, 0x8000, 0x7fff);
  ShowPass(18);
  /* The same column, with its lower half masked out. */
  KorrinCallTransparentFirstStub(64, pass, 0xaaaaaaaa, 0xffff0000, 0x8000, 0x7fff);
  ShowPass(21);

  KorrinSayFrameDone(screen, LINE_WORDS, SCREEN_LINES, 2 * LINE_WORDS);
}
