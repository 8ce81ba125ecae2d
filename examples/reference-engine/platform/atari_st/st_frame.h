/* The Atari ST's frame: the screen in high resolution (640 by 400, one bitplane, 80 bytes a
 * line, a set bit black) and where the test scene's passes are shown on it. Plain numbers, so
 * that a checker on another machine can read them too. */
#ifndef REFERENCE_ENGINE_ST_FRAME_H
#define REFERENCE_ENGINE_ST_FRAME_H

#define ST_SCREEN_WIDTH 640
#define ST_SCREEN_LINES 400
#define ST_LINE_WORDS (ST_SCREEN_WIDTH / 16)
#define ST_SCREEN_WORDS (ST_LINE_WORDS * ST_SCREEN_LINES)

/* The scene's passes side by side, pass p in word column ST_SCENE_LEFT_WORD + p, row r of every
 * pass on line ST_SCENE_TOP_LINE + r: in the middle of the screen. */
#define ST_SCENE_LEFT_WORD 14
#define ST_SCENE_TOP_LINE 176

#endif
