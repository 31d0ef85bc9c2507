// SPDX-License-Identifier: MIT
// enemies.cpp: the enemies.
#include "game/world/enemies.h"

#include "game/base/tick_command.h"
#include "game/world/random.h"
#include "game/world/state.h"

namespace {

const float ground_y = 1600;   // enemies ignore the map and stand on this line
const double enemy_gravity = 0.0001;
const int32_t chance_scale = 10000;   // jump chances are in ten-thousandths

// Jump speeds, drawn as k modulo 5: up (k + 5) / 100, towards the player
// (k + 5) / 100 to the right or (k - 10) / 100 to the left.
float drawn_speed(int32_t offset)
{
    return static_cast<float>((draw_random() % 5 + offset) / 100.0);
}

void start_jump(int32_t i, float px)
{
    world.enemy_jump_now[i] = 0;
    world.enemy_vy[i] = -drawn_speed(5);
    world.enemy_y[i] = world.enemy_y[i] - 1;
    // Right above the player there is no draw and the old speed stays.
    if (px > world.enemy_x[i])
        world.enemy_vx[i] = drawn_speed(5);
    else if (world.enemy_x[i] > px)
        world.enemy_vx[i] = drawn_speed(-10);
}

void move_enemy(int32_t i)
{
    if (world.enemy_y[i] <= ground_y)
        world.enemy_vy[i] = static_cast<float>(world.enemy_vy[i] + enemy_gravity);
    world.enemy_x[i] = world.enemy_x[i] + world.enemy_vx[i];
    if (world.enemy_y[i] + world.enemy_vy[i] > ground_y) {
        world.enemy_y[i] = ground_y;
        world.enemy_vy[i] = 0;
        world.enemy_vx[i] = 0;
    } else {
        world.enemy_y[i] = world.enemy_y[i] + world.enemy_vy[i];
    }
}

}   // namespace

void update_enemies(const tick_command &command)
{
    const float px = world.player_x;
    const float py = world.player_y;
    // The pointer's world point, from the float position.
    const float wx = world.player_x - 160 + command.pointer_x;
    const float wy = world.player_y - 160 + command.pointer_y;
    const bool all_jump = key_held(command, game_key_m);
    // Without a shot this tick nobody is hit, and the square needs no test.
    const bool shooting = world.shot_fired == 1;

    for (int32_t i = world.enemy_count; i >= 1; i--) {
        if (world.enemy_alive[i] != 1)
            continue;
        const float ex = world.enemy_x[i];
        const float ey = world.enemy_y[i];

        // One shot kills every enemy whose hit point lies inside the 5 x 5 square.
        if (shooting && ex + 1 > wx - 2 && ex + 1 < wx + 3 && ey - 3 > wy - 2 && ey - 3 < wy + 3) {
            world.score = world.score + 10;
            world.enemies_left = world.enemies_left - 1;
            world.enemy_alive[i] = 0;
            continue;
        }

        // Armour takes the drain until it falls below 1, then health; neither stops at 0.
        if (px - 4 < ex && ex < px + 4 && py - 20 < ey && ey < py) {
            if (world.armour >= 1)
                world.armour = static_cast<float>(world.armour - 0.03);
            else
                world.health = static_cast<float>(world.health - 0.03);
        }

        // One draw for every enemy that gets here, whether it may jump or not.
        const int32_t r = draw_random() % chance_scale;
        if (ey == ground_y && (r < world.enemy_jump_chance[i] || all_jump))
            world.enemy_jump_now[i] = 1;
        if (world.enemy_jump_now[i] == 1)
            start_jump(i, px);

        move_enemy(i);
    }
}
