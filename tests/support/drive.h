// SPDX-License-Identifier: MIT
// drive.h: the game driven tick by tick without a display: keys held, the pointer, the buttons, a level entered, the loop's own ticks, a replay's snapshots; for the tests, the tools and the benchmarks.
//
// Everything here writes the tick's command, as the devices would fill it,
// and runs the game's own update_tick.  ESC alone is the library's key, as
// the loop reads it at the edge.
#pragma once

#include "game/base/tick_command.h"

// Holds or lets go of a game key in the command.
void hold(game_key k, bool held = true);
void release_all_keys();
// The pointer in picture pixels.
void point_at(int x, int y);
// The mouse buttons: 1 left, 2 right, 3 both, 0 none.
void buttons(int b);
// Holds or lets go of ESC, as the keyboard driver would.
void hold_escape(bool held = true);

// Runs n updates with the command as it stands.
void play(int ticks);
// Runs n ticks through the loop's own tick, which takes the command from a
// replay and notes it for a recording.
void run_ticks(int n);

// Every snapshot of the replay there is to make, all at once, as the replay
// makes them between the frames of a long watch.
void make_every_snapshot();

// Sets `level` on the game screen and runs the tick that starts it (and
// shows its briefing).
void begin_level(int n);
// One tick with SPACE held: the briefing ends; nothing else plays in that tick.
void end_briefing();
// begin_level and end_briefing: the next tick is the level's first of play.
void enter_level(int n);
