/* The Atari ST's frame: the screen in high resolution (640 by 400, one bitplane, 80 bytes a
 * line, a set bit black) and where the test scene's passes are shown on it. Plain numbers, so
 * that a checker on another machine can read them too. */
#ifndef REFERENCE_ENGINE_ST_FRAME_H
#define REFERENCE_ENGINE_ST_FRAME_H

#define ST_SCREEN_WIDTH 640
#define ST_SCREEN_LINES 400
#define ST_LINE_WORDS (ST_SCREEN_WIDTH / 16)
#define ST_SCREEN_WORDS (ST_LINE_WORDS * ST_SCREEN_LINES)

/* The scene's bands one under the other, in the middle of the screen: pass p of band b in word
 * column ST_SCENE_LEFT_WORD + p, its row r on line ST_SCENE_TOP_LINE + b * TEST_SCENE_BAND_LINES
 * + r (test_scene.h). */
#define ST_SCENE_LEFT_WORD 11
#define ST_SCENE_TOP_LINE 144

#endif
