// SPDX-License-Identifier: MIT
// level.h: the level table and the level start.
#pragma once

#include <cstdint>

enum { level_table_size = 13 };   // levels 0..12

struct level_row {
    int32_t enemies;   // enemy_count and enemies_left
    float enemy_start_x;
    int32_t jump_chance;   // per tick, in ten-thousandths
    int32_t clock_minutes;
    int32_t clock_seconds;
    uint8_t no_time_limit;
};

extern const level_row level_table[level_table_size];

// Prepares the world for the level in `level` and clears level_start_pending.
void start_level();
