/* The Amiga 500's frame: a PAL low-resolution screen of one bitplane (320 by 256, 20 words a
 * line, a set bit black on white) and where the test scene's passes are shown on it. Plain
 * numbers, so that a checker on another machine can read them too. */
#ifndef REFERENCE_ENGINE_AMIGA_FRAME_H
#define REFERENCE_ENGINE_AMIGA_FRAME_H

#define AMIGA_SCREEN_WIDTH 320
#define AMIGA_SCREEN_LINES 256
#define AMIGA_LINE_WORDS (AMIGA_SCREEN_WIDTH / 16)
#define AMIGA_SCREEN_WORDS (AMIGA_LINE_WORDS * AMIGA_SCREEN_LINES)

/* The scene's bands one under the other, in the middle of the screen: pass p of band b in word
 * column AMIGA_SCENE_LEFT_WORD + p, its row r on line AMIGA_SCENE_TOP_LINE + b *
 * TEST_SCENE_BAND_LINES + r (test_scene.h). */
#define AMIGA_SCENE_LEFT_WORD 1
#define AMIGA_SCENE_TOP_LINE 72

#endif
