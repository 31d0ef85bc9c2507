// SPDX-License-Identifier: MIT
// startup.h: bringing up the library, the display, the bitmaps, the archive and the clock.
#pragma once

#include <cstdio>
#include <string>

// The game back to program start: every state value made afresh, every
// global of the program back to its start.
void reset_game_state();

// The one line that says the stack limit (ulimit -s) is too small for the
// game, or "" when it is large enough.
std::string stack_problem();

// Start-up, once, before the main loop.  When the recording the command line
// names, the display, a bitmap or the archive cannot be had, it says so on
// standard error and ends the program with status 1: the main loop never
// runs without them.
void init_game();

// --verify from main: the library started without a display and the
// backdrop made first, then the recording played through (verify.h) and,
// when the high-score table keeps it, held against the table's run.
int run_verify(const std::string &path, std::FILE *out, std::FILE *err);
