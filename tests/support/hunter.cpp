// SPDX-License-Identifier: MIT
// hunter.cpp: the hunter's choice of keys, pointer and buttons for one tick.
#include "support/hunter.h"

#include <cmath>

#include "game/base/flags.h"
#include "game/world/level.h"
#include "game/world/state.h"
#include "support/drive.h"

int nearest_enemy()
{
    int best = 0;
    for (int i = world.enemy_count; i >= 1; i--)
        if (world.enemy_alive[i] == 1 &&
            (best == 0 || std::fabs(world.enemy_x[i] - world.player_x) <
                              std::fabs(world.enemy_x[best] - world.player_x)))
            best = i;
    return best;
}

int hit_point_x(int i)
{
    return static_cast<int>(std::lround(world.enemy_x[i] + 1 - (world.player_x - 160)));
}

int hit_point_y(int i)
{
    return static_cast<int>(std::lround(world.enemy_y[i] - 3 - (world.player_y - 160)));
}

// A press of whichever pistol can fire: a button counts only after a
// tick without it, and an empty pair is reloaded with R first.
void hunter::fire()
{
    buttons(0);
    if (world.left_gun_ammo == 0 && world.right_gun_ammo == 0 && !world.reload_requested) {
        hold(game_key_r, true);
        return;
    }
    hold(game_key_r, false);
    if (flags.left_button_down == 0 && world.left_gun_recoil == 0 &&
        (world.left_gun_ammo > 0 || world.reload_requested))
        buttons(1);
    else if (flags.right_button_down == 0 && world.right_gun_recoil == 0 &&
             (world.right_gun_ammo > 0 || world.reload_requested))
        buttons(2);
    if (held_command().buttons != 0)
        shots++;
}

void hunter::hunt()
{
    // Past the last level nobody is left to hunt.
    if (world.level >= level_table_size)
        return;
    if (world.briefing_active == 1) {
        hold(game_key_space, true);
        return;
    }
    if (world.enemies_left == 0) {
        hold(game_key_enter, true);
        return;
    }
    hold(game_key_enter, false);
    // The nearest enemy is chosen afresh once its predecessor is dead
    // and every 64 ticks, as the enemies jump about.
    if (target > world.enemy_count || world.enemy_alive[target] != 1 || (++since_choice & 63) == 0)
        target = nearest_enemy();
    if (target == 0)
        return;
    // The square around the pointer forgives the player's move of this tick.
    const int x = hit_point_x(target);
    const int y = hit_point_y(target);
    hold(game_key_a, x < 10);
    hold(game_key_d, x > 309);
    if (x < 0 || x > 319 || y < 0 || y > 239) {
        buttons(0);
        return;
    }
    point_at(x, y);
    fire();
}
