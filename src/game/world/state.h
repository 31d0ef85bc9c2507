// SPDX-License-Identifier: MIT
// state.h: the game world's globals: player, camera, pistols, level and clock, enemies, map, particles.
//
// Positions are world pixels (x right, y down; the arena floor's top is y 1600),
// times are 1 ms ticks and speeds pixels per tick.  Positions and speeds are
// floats stored back after every step; float-to-int conversions truncate.
// Flags are 0 or 1.  Start values are set by reset_world_state.
#pragma once

#include <cstdint>

enum {
    slot_count = 501,   // slot tables: slots 1..500 used, slot 0 never
    max_enemies = 500,
    particle_slots = 500,
    map_columns = 500,
    map_rows = 500,
};

// Tile kinds; every other value behaves like tile_empty.
enum {
    tile_empty = 0,
    tile_floor = 1,
    tile_wall_left = 2,
    tile_wall_right = 3,
    tile_corner_left = 5,
    tile_corner_right = 6,
    tile_solid = 500,
};

// Player
extern float player_x, player_y;     // reference point at his feet; level start sets (800, 1598)
extern float player_vx, player_vy;   // speeds, negative vy is upwards
extern float player_velocity;        // working value of the vertical step
extern uint8_t player_airborne;      // starts at 1: the first level begins with a fall
extern uint8_t can_move_left, can_move_right;
extern uint8_t facing_right;
extern float walk_frame;           // 0..5
extern float walk_frame_ticks;     // -60..60
extern float player_walk_factor;   // 2.0 while A or D is held, else 1.0; starts at 1.0
extern float health;
extern float armour;   // never reset: each level start adds 10
extern int32_t score;
extern int32_t health_shown, armour_shown;   // made by the HUD each frame

// Camera: the world point at the picture's top-left corner, and its cell split.
extern int32_t cam_x, cam_y;
extern int32_t cam_tile_x, cam_tile_y;
extern int32_t cam_fine_x, cam_fine_y;

// Pistols, one per mouse button
extern int32_t left_gun_ammo, right_gun_ammo;
extern uint8_t reload_requested;
extern uint8_t left_gun_recoil, right_gun_recoil;
extern int32_t left_gun_cooldown, right_gun_cooldown;
extern uint8_t shot_fired;
extern double aim_angle;

// Level and clock
extern int32_t level;
extern uint8_t level_start_pending;
extern uint8_t briefing_active;
extern int32_t clock_minutes, clock_seconds, clock_millis;
extern uint8_t no_time_limit;
extern int32_t enemy_count;
extern int32_t enemies_left;

// Enemy table, parallel arrays by slot
extern float enemy_x[slot_count];
extern float enemy_y[slot_count];
extern float enemy_vx[slot_count];
extern float enemy_vy[slot_count];
extern int32_t enemy_alive[slot_count];
extern uint8_t enemy_jump_now[slot_count];
extern int32_t enemy_jump_chance[slot_count];

// Tile map, indexed column first: tile_map[mx][my]
extern int32_t tile_map[map_columns][map_rows];

// Ambient particles, two layers in picture coordinates
extern float particle_a_x[slot_count], particle_a_y[slot_count];
extern float particle_a_radius[slot_count], particle_a_speed[slot_count];
extern float particle_a_accel[slot_count], particle_a_growth[slot_count];
extern float particle_b_x[slot_count], particle_b_y[slot_count];
extern float particle_b_radius[slot_count], particle_b_speed[slot_count];
extern float particle_b_accel[slot_count], particle_b_growth[slot_count];

// Puts every world variable back to its start value, tables included.
// Runs at program start and in tests; never during play.
void reset_world_state();
