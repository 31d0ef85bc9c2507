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
    enemy_jump_now[i] = 0;
    enemy_vy[i] = -drawn_speed(5);
    enemy_y[i] = enemy_y[i] - 1;
    // Right above the player there is no draw and the old speed stays.
    if (px > enemy_x[i])
        enemy_vx[i] = drawn_speed(5);
    else if (enemy_x[i] > px)
        enemy_vx[i] = drawn_speed(-10);
}

void move_enemy(int32_t i)
{
    if (enemy_y[i] <= ground_y)
        enemy_vy[i] = static_cast<float>(enemy_vy[i] + enemy_gravity);
    enemy_x[i] = enemy_x[i] + enemy_vx[i];
    if (enemy_y[i] + enemy_vy[i] > ground_y) {
        enemy_y[i] = ground_y;
        enemy_vy[i] = 0;
        enemy_vx[i] = 0;
    } else {
        enemy_y[i] = enemy_y[i] + enemy_vy[i];
    }
}

}   // namespace

void update_enemies()
{
    const float px = player_x;
    const float py = player_y;
    // The pointer's world point, from the float position.
    const float wx = player_x - 160 + command.pointer_x;
    const float wy = player_y - 160 + command.pointer_y;
    const bool all_jump = key_held(game_key_m);
    // Without a shot this tick nobody is hit, and the square needs no test.
    const bool shooting = shot_fired == 1;

    for (int32_t i = enemy_count; i >= 1; i--) {
        if (enemy_alive[i] != 1)
            continue;
        const float ex = enemy_x[i];
        const float ey = enemy_y[i];

        // One shot kills every enemy whose hit point lies inside the 5 x 5 square.
        if (shooting && ex + 1 > wx - 2 && ex + 1 < wx + 3 && ey - 3 > wy - 2 && ey - 3 < wy + 3) {
            score = score + 10;
            enemies_left = enemies_left - 1;
            enemy_alive[i] = 0;
            continue;
        }

        // Armour takes the drain until it falls below 1, then health; neither stops at 0.
        if (px - 4 < ex && ex < px + 4 && py - 20 < ey && ey < py) {
            if (armour >= 1)
                armour = static_cast<float>(armour - 0.03);
            else
                health = static_cast<float>(health - 0.03);
        }

        // One draw for every enemy that gets here, whether it may jump or not.
        const int32_t r = draw_random() % chance_scale;
        if (ey == ground_y && (r < enemy_jump_chance[i] || all_jump))
            enemy_jump_now[i] = 1;
        if (enemy_jump_now[i] == 1)
            start_jump(i, px);

        move_enemy(i);
    }
}
