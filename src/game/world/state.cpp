// SPDX-License-Identifier: MIT
// state.cpp: the game world's globals and their start values.
#include "game/world/state.h"

#include <cstring>

float player_x, player_y;
float player_vx, player_vy;
float player_velocity;
uint8_t player_airborne;
uint8_t can_move_left, can_move_right;
uint8_t facing_right;
float walk_frame;
float walk_frame_ticks;
float player_walk_factor;
float health;
float armour;
int32_t score;
int32_t health_shown, armour_shown;

int32_t cam_x, cam_y;
int32_t cam_tile_x, cam_tile_y;
int32_t cam_fine_x, cam_fine_y;

int32_t left_gun_ammo, right_gun_ammo;
uint8_t reload_requested;
uint8_t left_gun_recoil, right_gun_recoil;
int32_t left_gun_cooldown, right_gun_cooldown;
uint8_t shot_fired;
double aim_angle;

int32_t level;
uint8_t level_start_pending;
uint8_t briefing_active;
int32_t clock_minutes, clock_seconds, clock_millis;
uint8_t no_time_limit;
int32_t enemy_count;
int32_t enemies_left;

float enemy_x[slot_count];
float enemy_y[slot_count];
float enemy_vx[slot_count];
float enemy_vy[slot_count];
int32_t enemy_alive[slot_count];
uint8_t enemy_jump_now[slot_count];
int32_t enemy_jump_chance[slot_count];

int32_t tile_map[map_columns][map_rows];

float particle_a_x[slot_count], particle_a_y[slot_count];
float particle_a_radius[slot_count], particle_a_speed[slot_count];
float particle_a_accel[slot_count], particle_a_growth[slot_count];
float particle_b_x[slot_count], particle_b_y[slot_count];
float particle_b_radius[slot_count], particle_b_speed[slot_count];
float particle_b_accel[slot_count], particle_b_growth[slot_count];

template <typename T, unsigned N> static void clear_table(T (&table)[N])
{
    std::memset(table, 0, sizeof table);
}

void reset_world_state()
{
    player_x = player_y = 0.0f;
    player_vx = player_vy = 0.0f;
    player_velocity = 0.0f;
    player_airborne = 1;
    can_move_left = can_move_right = 0;
    facing_right = 0;
    walk_frame = 0.0f;
    walk_frame_ticks = 0.0f;
    player_walk_factor = 1.0f;
    health = 0.0f;
    armour = 0.0f;
    score = 0;
    health_shown = armour_shown = 0;

    cam_x = cam_y = 0;
    cam_tile_x = cam_tile_y = 0;
    cam_fine_x = cam_fine_y = 0;

    left_gun_ammo = right_gun_ammo = 0;
    reload_requested = 0;
    left_gun_recoil = right_gun_recoil = 0;
    left_gun_cooldown = right_gun_cooldown = 0;
    shot_fired = 0;
    aim_angle = 0.0;

    level = 0;
    level_start_pending = 0;
    briefing_active = 0;
    clock_minutes = clock_seconds = clock_millis = 0;
    no_time_limit = 0;
    enemy_count = 0;
    enemies_left = 0;

    clear_table(enemy_x);
    clear_table(enemy_y);
    clear_table(enemy_vx);
    clear_table(enemy_vy);
    clear_table(enemy_alive);
    clear_table(enemy_jump_now);
    clear_table(enemy_jump_chance);

    std::memset(tile_map, 0, sizeof tile_map);

    clear_table(particle_a_x);
    clear_table(particle_a_y);
    clear_table(particle_a_radius);
    clear_table(particle_a_speed);
    clear_table(particle_a_accel);
    clear_table(particle_a_growth);
    clear_table(particle_b_x);
    clear_table(particle_b_y);
    clear_table(particle_b_radius);
    clear_table(particle_b_speed);
    clear_table(particle_b_accel);
    clear_table(particle_b_growth);
}
