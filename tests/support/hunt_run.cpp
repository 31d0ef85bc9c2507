// SPDX-License-Identifier: MIT
// hunt_run.cpp: the hunter's run from the intro through level 12, tick by tick as live play plays them.
#include "support/hunt_run.h"

#include "game/base/flags.h"
#include "game/world/level.h"
#include "game/world/state.h"
#include "support/drive.h"
#include "support/hunter.h"

long long play_hunt(long long level_12_ticks)
{
    // Far more than the hunter needs for the twelve levels before.
    const long long give_up_after = 50000000;
    const int last_level = level_table_size - 1;
    hunter player;
    long long ticks = 0, on_last_level = 0;
    while (ticks < give_up_after && on_last_level < level_12_ticks && world.level <= last_level &&
           flags.game_running == 1) {
        if (ticks % 10 == 0) {
            if (flags.screen_state == screen_intro) {
                hold(game_key_space, ticks >= 2000);
            } else if (flags.screen_state == screen_menu) {
                hold(game_key_space, false);
                hold(game_key_enter, true);
            } else {
                hold(game_key_space, false);
                player.hunt();
                // On level 12 the kills are spread over the time asked for,
                // so that the level lasts it with its crowd thinning slowly.
                const long long killed = world.enemy_count - world.enemies_left;
                if (world.level == last_level &&
                    killed * level_12_ticks >= on_last_level * (world.enemy_count - 1))
                    buttons(0);
            }
        }
        play(1);
        ticks++;
        if (flags.screen_state == screen_game && world.level == last_level &&
            world.briefing_active == 0)
            on_last_level++;
    }
    return ticks;
}
