// SPDX-License-Identifier: MIT
// tick.h: one tick of the game: the update of the screen that shows, with the end-of-update latches, and the drawing of that screen.
#pragma once

struct BITMAP;
struct tick_command;

// One update of the current screen with this tick's command, then the
// end-of-update latches, and the tick counted for the run.
void update_tick(const tick_command &command);

// The current screen drawn into target, from black: the intro, the menu or
// the game screen with its layers back to front; the crosshair and F1's
// grid and readout show command, the latest tick's.
void draw_screen(BITMAP *target, const tick_command &command);
