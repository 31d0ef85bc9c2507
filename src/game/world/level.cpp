// SPDX-License-Identifier: MIT
// level.cpp: the level table and the level start.
#include "game/world/level.h"

#include "game/world/particles.h"
#include "game/world/state.h"
#include "game/world/tile_map.h"

// enemies, start x, jump chance, clock minutes, seconds, no time limit
const level_row level_table[level_table_size] = {
    {1, 1400.0f, 0, 10, 20, 1},        // 0: the tutorial's one enemy never jumps by itself
    {10, 1500.0f, 5, 10, 20, 1},       // 1
    {20, 1500.0f, 5, 10, 20, 1},       // 2
    {30, 1500.0f, 5, 10, 20, 1},       // 3
    {50, 1500.0f, 5, 10, 20, 1},       // 4
    {30, 1500.0f, 5, 2, 30, 0},        // 5: the first clock the player sees
    {60, 1500.0f, 5, 4, 0, 0},         // 6
    {75, 1500.0f, 5, 5, 0, 1},         // 7
    {100, 1500.0f, 5, 10, 20, 1},      // 8
    {150, 1500.0f, 5, 10, 20, 1},      // 9
    {200, 1500.0f, 5, 12, 0, 1},       // 10
    {220, 1500.0f, 10, 10, 20, 1},     // 11
    {500, 1500.0f, 1000, 10, 20, 1},   // 12: every slot of the enemy table
};

void start_level()
{
    // Armour is topped up, never reset: it carries over from level to level.
    world.armour = world.armour + 10;
    world.left_gun_ammo = 12;
    world.right_gun_ammo = 12;
    world.health = 100;
    world.reload_requested = 0;
    build_tile_map();
    seed_particles();

    // Beyond the last level nobody is placed and no briefing is shown; the
    // player, the clock and enemies_left (0) stay as they were.
    if (world.level >= 0 && world.level < level_table_size) {
        const level_row &row = level_table[world.level];
        world.no_time_limit = row.no_time_limit;
        world.player_x = 800.0f;
        world.player_y = 1598.0f;
        world.clock_minutes = row.clock_minutes;
        world.clock_seconds = row.clock_seconds;
        world.clock_millis = 0;
        world.briefing_active = 1;
        world.enemy_count = row.enemies;
        world.enemies_left = row.enemies;
        // Speeds and jump flags are left alone: a slot brings the speeds its
        // enemy died with into the new level.
        for (int32_t i = row.enemies; i >= 1; i--) {
            world.enemy_alive[i] = 1;
            world.enemy_y[i] = 1600.0f;
            world.enemy_x[i] = row.enemy_start_x;
            world.enemy_jump_chance[i] = row.jump_chance;
        }
    }

    world.level_start_pending = 0;
}
