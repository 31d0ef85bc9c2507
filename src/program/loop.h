// SPDX-License-Identifier: MIT
// loop.h: the fixed-rate main loop: the ticks due run, one frame drawn and shown a pass.
#pragma once

struct BITMAP;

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
