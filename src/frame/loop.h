// SPDX-License-Identifier: MIT
// loop.h: the fixed-rate main loop and the dispatch of updates and frames by screen.
#pragma once

struct BITMAP;

// One update of the current screen with this tick's command, then the
// end-of-update latches.
void update_tick();

// Draws the current screen into target, waits for the retrace (when
// use_vsync is 1) and shows it on the display.
void draw_frame(BITMAP *target);

// One tick as the loop runs it: the command filled from the devices (and
// noted for a recording) or taken from the recording played back, the
// update, a checkpoint.
void run_tick();

// One pass of the main loop: the head tests (game_running, ESC, an end asked
// for from outside, a played-back recording over), every tick due, one
// frame.  Returns false when the loop ends.
bool run_loop_pass();
