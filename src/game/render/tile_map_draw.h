// SPDX-License-Identifier: MIT
// tile_map_draw.h: drawing the cells around the camera, and the F1 grid.
#pragma once

#include <cstdint>

struct BITMAP;
struct tick_command;

enum {
    view_columns = 11,
    view_rows = 9,
    view_player_cell = 5,   // the player's cell is view cell (5, 5)
};

// The kinds of the cells the drawing shows, by view column and row: the only
// cells of the map it reads.
struct map_view {
    int32_t kinds[view_columns][view_rows];
};
map_view view_of_map();

// The grid shows while the command the frame draws with holds F1.
void draw_tile_map(BITMAP *target, const tick_command &command);
