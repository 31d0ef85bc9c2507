// SPDX-License-Identifier: MIT
// tile_map.cpp: the arena layout and the cell lookup.
#include "game/world/tile_map.h"

#include "game/world/state.h"

namespace {

// One rectangle of the layout, columns and rows inclusive.
struct tile_block {
    int32_t kind;
    int32_t first_column, last_column;
    int32_t first_row, last_row;
};

// The floor's top is world y 1600 (row 45), closed by a corner and a wall
// column at each end; rock under and beside it, a few pieces outside.
const tile_block arena_layout[] = {
    {tile_floor, 18, 43, 45, 45},        {tile_wall_left, 17, 17, 36, 44},
    {tile_wall_right, 44, 44, 36, 44},   {tile_corner_left, 17, 17, 45, 45},
    {tile_corner_right, 44, 44, 45, 45}, {tile_solid, 15, 15, 30, 36},
    {tile_solid, 15, 16, 37, 37},        {tile_solid, 10, 16, 38, 38},
    {tile_solid, 13, 16, 39, 47},        {tile_solid, 45, 48, 37, 47},
    {tile_solid, 17, 44, 46, 47},        {tile_solid, 15, 26, 48, 48},
    {tile_solid, 44, 48, 48, 49},
};

}   // namespace

void build_tile_map()
{
    for (const tile_block &block : arena_layout)
        for (int32_t mx = block.first_column; mx <= block.last_column; mx++)
            for (int32_t my = block.first_row; my <= block.last_row; my++)
                tile_map.cells[mx][my] = block.kind;
}

int32_t tile_kind(int32_t mx, int32_t my)
{
    if (mx < 0 || mx >= map_columns || my < 0 || my >= map_rows)
        return tile_empty;
    return tile_map.cells[mx][my];
}
