// SPDX-License-Identifier: MIT
// loop.h: the fixed-rate main loop and the dispatch of updates and frames by screen.
#pragma once

struct BITMAP;

// One update of the current screen, then the end-of-update latches.
void update_tick();

// Draws the current screen into target and shows it on the display.
void draw_frame(BITMAP *target);

// One tick as the loop runs it: the pointer read, the input noted for a
// recording or put in place from one, the update, a checkpoint.
void run_tick();

// One pass of the main loop: the head tests (game_running, ESC, an end asked
// for from outside, a played-back recording over), every pending tick, one
// frame and the rest.  Returns false when the loop ends.
bool run_loop_pass();
