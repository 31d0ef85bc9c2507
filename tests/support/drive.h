// SPDX-License-Identifier: MIT
// drive.h: the game driven tick by tick without a display: the command a test holds, ticks played with it as live play plays them, a level entered, the loop's own ticks, a replay's snapshots; for the tests, the tools and the benchmarks.
//
// A test holds a command, as the devices would have it built, and plays
// ticks with it through play_tick, the way live play hands over the command
// it builds: noted for the recording being made, the update, the
// checkpoint.  A test of one step of the update (update_enemies,
// update_intro, ...) hands that step held_command() itself: it tests the
// step, not the tick.  The keys the loop reads itself (ESC) are the
// library's, held as the keyboard driver would hold them.
#pragma once

#include "game/base/tick_command.h"

// The command being held, which each tick played is handed.
const tick_command &held_command();

// Holds or lets go of a game key in the command.
void hold(game_key k, bool held = true);
// Every game key let go, and every key of the library's keyboard.
void release_all_keys();
// The pointer in picture pixels.
void point_at(int x, int y);
// The mouse buttons: 1 left, 2 right, 3 both, 0 none.
void buttons(int b);
// Holds or lets go of a key of the library's keyboard by its scancode, as
// the keyboard driver would.
void hold_device_key(int scancode, bool held = true);

// Plays n ticks with the command being held.
void play(int ticks);
// Runs n ticks through the loop's own tick, which takes the command from a
// replay, or builds it from the devices.
void run_ticks(int n);

// Every snapshot of the replay there is to make, all at once, as the replay
// makes them between the frames of a long watch.
void make_every_snapshot();

// The seek under way played to its tick at once, as the replay's passes
// play it in steps.
void finish_seek();

// Sets `level` on the game screen and plays the tick that starts it (and
// shows its briefing).
void begin_level(int n);
// One tick with SPACE held: the briefing ends; nothing else plays in that tick.
void end_briefing();
// begin_level and end_briefing: the next tick is the level's first of play.
void enter_level(int n);
