// SPDX-License-Identifier: MIT
// demo_player.h: replays a recorded session of keys, pointer and buttons tick by tick, with its checkpoints.
#pragma once

#include <string>

// A session is a text, one command a line; '#' starts a comment.
//
//   start intro|menu        the screen the session begins on (the world as at program start)
//   play N [keys K...] [pointer X Y] [buttons B]
//                           N ticks of update_tick with exactly these keys and buttons held
//                           (none when not given); the pointer stays where it was last put
//   check NAME VALUE        the value now, exactly: score, level, enemies_left, ...
//   check NAME LOW HIGH     a value now within [LOW, HIGH]: armour, health, player_x, ...
//   check clock M:S:MS      the level clock
//   check random_state 0xHEX
//
// Every check that fails, and every line that cannot be read, is reported as a
// test failure naming its line.  Returns the number of ticks played.
long play_demo(const std::string &session, const std::string &name);
