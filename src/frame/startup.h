// SPDX-License-Identifier: MIT
// startup.h: bringing up the library, the display, the bitmaps, the archive and the clock.
#pragma once

// Puts every global of the game back to its start value.
void reset_game_state();

// Start-up, once, before the main loop.  When the recording the command line
// names, the display, a bitmap or the archive cannot be had, it says so on
// standard error and ends the program with status 1: the main loop never
// runs without them.
void init_game();
