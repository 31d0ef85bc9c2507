// SPDX-License-Identifier: MIT
// state.h: the game world's state: player, camera, pistols, level and clock, enemies, particles, the generator; and the tile map.
//
// Positions are world pixels (x right, y down; the arena floor's top is y 1600),
// times are 1 ms ticks and speeds pixels per tick.  Positions and speeds are
// floats stored back after every step; float-to-int conversions truncate.
// Flags are 0 or 1.  Each member is declared once, with its start value:
// starting over makes the value afresh, and a snapshot is a copy of it.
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

struct world_state {
    // Player
    float player_x = 0, player_y = 0;   // reference point at his feet; level start sets (800, 1598)
    float player_vx = 0, player_vy = 0;   // speeds, negative vy is upwards
    float player_velocity = 0;            // working value of the vertical step
    uint8_t player_airborne = 1;          // the first level begins with a fall
    uint8_t can_move_left = 0, can_move_right = 0;
    uint8_t facing_right = 0;
    float walk_frame = 0;           // 0..5
    float walk_frame_ticks = 0;     // -60..60
    float player_walk_factor = 1;   // 2.0 while A or D is held, else 1.0
    float health = 0;
    float armour = 0;   // never reset: each level start adds 10
    int32_t score = 0;

    // Camera: the world point at the picture's top-left corner, and its cell split.
    int32_t cam_x = 0, cam_y = 0;
    int32_t cam_tile_x = 0, cam_tile_y = 0;
    int32_t cam_fine_x = 0, cam_fine_y = 0;

    // Pistols, one per mouse button
    int32_t left_gun_ammo = 0, right_gun_ammo = 0;
    uint8_t reload_requested = 0;
    uint8_t left_gun_recoil = 0, right_gun_recoil = 0;
    int32_t left_gun_cooldown = 0, right_gun_cooldown = 0;
    uint8_t shot_fired = 0;
    double aim_angle = 0;

    // Level and clock
    int32_t level = 0;
    uint8_t level_start_pending = 0;
    uint8_t briefing_active = 0;
    int32_t clock_minutes = 0, clock_seconds = 0, clock_millis = 0;
    uint8_t no_time_limit = 0;
    int32_t enemy_count = 0;
    int32_t enemies_left = 0;

    // Enemy table, parallel arrays by slot
    float enemy_x[slot_count] = {};
    float enemy_y[slot_count] = {};
    float enemy_vx[slot_count] = {};
    float enemy_vy[slot_count] = {};
    int32_t enemy_alive[slot_count] = {};
    uint8_t enemy_jump_now[slot_count] = {};
    int32_t enemy_jump_chance[slot_count] = {};

    // Ambient particles, two layers in picture coordinates
    float particle_a_x[slot_count] = {}, particle_a_y[slot_count] = {};
    float particle_a_radius[slot_count] = {}, particle_a_speed[slot_count] = {};
    float particle_a_accel[slot_count] = {}, particle_a_growth[slot_count] = {};
    float particle_b_x[slot_count] = {}, particle_b_y[slot_count] = {};
    float particle_b_radius[slot_count] = {}, particle_b_speed[slot_count] = {};
    float particle_b_accel[slot_count] = {}, particle_b_growth[slot_count] = {};

    // The one generator the whole game draws from (random.h): the same
    // state at every program start, so every run draws the same sequence.
    uint32_t generator_state = 1;
};

// The tile map, indexed column first: cells[mx][my].  A value of its own,
// apart from the world: it changes only when a level starts, so a row of
// snapshots shares one copy of its megabyte.
struct tile_grid {
    int32_t cells[map_columns][map_rows] = {};
};

extern world_state world;
extern tile_grid tile_map;
