/* How an engine says that its frame is done, and where it is, to whoever runs it on an emulated
 * machine (korrin-run, docs/run-engine.md): a frame record of 16 bytes at a fixed address,
 * KORRIN_FRAME_RECORD_ADDRESS, the same on the Atari ST and the Amiga 500, big-endian as the
 * 68000 writes it:
 *
 *   offset  0  long  KORRIN_FRAME_RECORD_TAG ("KFRM"), written last: the frame is done
 *   offset  4  long  the address of the frame's first word, even
 *   offset  8  word  words a line (the frame is 16 pixels a word wide), at least 1
 *   offset 10  word  lines, at least 1
 *   offset 12  word  bytes from one line's first word to the next line's, even, at least
 *                    2 x words a line
 *   offset 14  word  0
 *
 * The frame is one bitplane: a set bit is a black pixel, the leftmost pixel of a word in its bit
 * 15. After writing the record the engine may do anything but write the record again; it may
 * stay on its frame. An engine for a real machine writes it too, to memory nothing else uses: on
 * the ST the first bytes above the supervisor's own, on the Amiga chip memory below 0x1000. */
#ifndef KORRIN_FRAME_RECORD_H
#define KORRIN_FRAME_RECORD_H

#include <stdint.h>

#define KORRIN_FRAME_RECORD_ADDRESS 0x800u
#define KORRIN_FRAME_RECORD_BYTES 16u
#define KORRIN_FRAME_RECORD_TAG 0x4b46524du /* "KFRM" */

#define KORRIN_FRAME_RECORD_TAG_AT 0u
#define KORRIN_FRAME_RECORD_FRAME_AT 4u
#define KORRIN_FRAME_RECORD_LINE_WORDS_AT 8u
#define KORRIN_FRAME_RECORD_LINES_AT 10u
#define KORRIN_FRAME_RECORD_LINE_BYTES_AT 12u

#ifndef __cplusplus
/* Says the frame is done: `frame` holds `lines` lines of `line_words` words, each line
 * `line_bytes` after the one before. The tag goes in last, through a volatile pointer, so that no
 * compiler moves it before the rest. The record's address passes through an empty asm, in an
 * address register: GCC takes a constant address below 4 KB for a null pointer's and warns of
 * every store through it. */
static inline void KorrinSayFrameDone(const void *frame, uint16_t line_words, uint16_t lines,
                                      uint16_t line_bytes) {
  volatile uint8_t *record = (volatile uint8_t *)KORRIN_FRAME_RECORD_ADDRESS;
  __asm__("" : "+a"(record));
  *(volatile uint32_t *)(record + KORRIN_FRAME_RECORD_FRAME_AT) = (uint32_t)(uintptr_t)frame;
  *(volatile uint16_t *)(record + KORRIN_FRAME_RECORD_LINE_WORDS_AT) = line_words;
  *(volatile uint16_t *)(record + KORRIN_FRAME_RECORD_LINES_AT) = lines;
  *(volatile uint16_t *)(record + KORRIN_FRAME_RECORD_LINE_BYTES_AT) = line_bytes;
  *(volatile uint16_t *)(record + KORRIN_FRAME_RECORD_LINE_BYTES_AT + 2u) = 0;
  *(volatile uint32_t *)(record + KORRIN_FRAME_RECORD_TAG_AT) = KORRIN_FRAME_RECORD_TAG;
}
#endif

#endif
