// SPDX-License-Identifier: MIT
// tick.h: one tick of the game: the update of the screen that shows, with the end-of-update latches, and the drawing of that screen.
#pragma once

struct BITMAP;

// One update of the current screen with this tick's command, then the
// end-of-update latches.
void update_tick();

// The current screen drawn into target, from black: the intro, the menu or
// the game screen with its layers back to front.
void draw_screen(BITMAP *target);
