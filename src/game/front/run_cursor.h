// SPDX-License-Identifier: MIT
// run_cursor.h: the score page's cursor over its runs, kept out of the game's state, and ENTER on a run asking to watch it.
//
// The runs the page lists are this machine's table, which no recording
// holds, so the game must not see a cursor over them: it sees the page's two
// rows, "NEW GAME" and "BACK", whatever the table, and a recording plays the
// same on any machine.  Live play hands each tick's command through
// steer_run_cursor.  While the cursor is on a run, UP, DOWN and ENTER move
// it or ask to watch that run and never reach the game; a move off the runs
// hands the game the key that puts its own cursor on the row now selected.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/tick_command.h"

enum { no_run = -1 };

// The run the cursor is on, 0 for the best; no_run while it is on the
// page's own rows (and on every other screen).
extern int32_t run_cursor;

// What watching a run came to, in one line under the page ("" for nothing):
// set by whoever plays the run, cleared by the next key the page takes.
extern std::string run_note;

// The command the game is to see for the tick whose command, built from the
// devices, is c.  Above "NEW GAME" the page lists its runs, best first: UP
// from "NEW GAME" goes to the last of them, DOWN from "BACK" to the first,
// one step a press, with the menu's latch; ENTER on a run asks to watch it.
tick_command steer_run_cursor(const tick_command &c);

// The run ENTER asked to watch since the last call, or no_run.
int32_t take_run_to_watch();

// The colour of run line `rank` on the page, which draws it in `colour`
// otherwise: light red where the cursor is, as the menu marks its rows.
int run_line_colour(int rank, int colour);

// On no run, no note, nothing asked (program start, tests).
void reset_run_cursor();
