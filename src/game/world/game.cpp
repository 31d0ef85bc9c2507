// SPDX-License-Identifier: MIT
// game.cpp: a new game, and one update of the game screen: level start, world update, enemies, aim.
#include "game/world/game.h"

#include "game/world/enemies.h"
#include "game/world/level.h"
#include "game/world/level_flow.h"
#include "game/world/particles.h"
#include "game/world/pistols.h"
#include "game/world/player.h"
#include "game/world/state.h"

void start_new_game()
{
    world.level = 0;
    world.level_start_pending = 1;
    world.score = 0;
}

void update_game(const tick_command &command)
{
    if (world.level_start_pending == 1)
        start_level();

    // The briefing and the cleared level hold the player's side only;
    // the enemies and the aim run on every game tick.
    if (update_level_flow(command)) {
        update_particles();
        update_pistols(command);
        update_player(command);
    }

    update_enemies(command);
    update_aim(command);
}
