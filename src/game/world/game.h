// SPDX-License-Identifier: MIT
// game.h: the game screen's world: a new game, and one update with its steps in their order.
#pragma once

// A new game from level 0 with no score; its level starts with the next game update.
void start_new_game();

struct tick_command;

void update_game(const tick_command &command);
