// SPDX-License-Identifier: MIT
// loop.h: the fixed-rate main loop: the ticks due run, one frame drawn and shown a pass.
#pragma once

struct BITMAP;

// Draws the current screen into target with the latest tick's command,
// waits for the retrace (when use_vsync is 1) and shows it on the display.
void draw_frame(BITMAP *target);

// One tick as the loop runs it: the command built from what the devices
// report (and steered by the score page's cursor over its runs), or taken
// from the recording played back, through play_tick.
void run_tick();

// One pass of the main loop: the head tests (game_running, ESC, an end asked
// for from outside, a played-back recording over, unless the viewer holds
// its end), every tick due, one frame.  Returns false when the loop ends.
bool run_loop_pass();
