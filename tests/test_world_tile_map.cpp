// SPDX-License-Identifier: MIT
// test_world_tile_map.cpp: the arena layout and the cell lookup.
#include "support/world_play.h"

#include <climits>
#include <map>
#include <vector>

#include "game/world/state.h"
#include "game/world/tile_map.h"

namespace {

using tile_map_test = world_test;

TEST_F(tile_map_test, the_layout_writes_220_cells_of_the_arena_and_nothing_else)
{
    build_tile_map();
    std::map<int32_t, int> count;
    for (int mx = 0; mx < map_columns; mx++)
        for (int my = 0; my < map_rows; my++)
            if (tile_map.cells[mx][my] != tile_empty)
                count[tile_map.cells[mx][my]]++;
    const std::map<int32_t, int> expected = {{tile_floor, 26},       {tile_wall_left, 9},
                                             {tile_wall_right, 9},   {tile_corner_left, 1},
                                             {tile_corner_right, 1}, {tile_solid, 174}};
    EXPECT_EQ(count, expected);
}

TEST_F(tile_map_test, cells_at_the_edges_of_the_layout_pieces)
{
    build_tile_map();
    struct {
        // Most entries pair a cell just inside a piece with its neighbour just outside, so a piece
        // one cell too long or too short is caught.
        int mx, my;
        int32_t kind;
    } cells[] = {
        {18, 45, tile_floor},       {43, 45, tile_floor},        {18, 44, tile_empty},
        {17, 45, tile_corner_left}, {44, 45, tile_corner_right}, {17, 36, tile_wall_left},
        {17, 44, tile_wall_left},   {17, 35, tile_empty},        {44, 36, tile_wall_right},
        {44, 44, tile_wall_right},  {44, 35, tile_empty},        {15, 30, tile_solid},
        {15, 29, tile_empty},       {16, 36, tile_empty},        {16, 37, tile_solid},
        {10, 38, tile_solid},       {9, 38, tile_empty},         {13, 39, tile_solid},
        {12, 39, tile_empty},       {45, 37, tile_solid},        {48, 47, tile_solid},
        {49, 47, tile_empty},       {17, 46, tile_solid},        {44, 47, tile_solid},
        {15, 48, tile_solid},       {26, 48, tile_solid},        {27, 48, tile_empty},
        {44, 48, tile_solid},       {48, 49, tile_solid},        {43, 49, tile_empty},
        {44, 50, tile_empty},
    };
    for (auto c : cells)
        EXPECT_EQ(tile_kind(c.mx, c.my), c.kind) << "cell " << c.mx << ", " << c.my;
}

TEST_F(tile_map_test, building_again_changes_nothing_and_leaves_other_cells_alone)
{
    tile_map.cells[0][0] = 7;
    tile_map.cells[30][40] = tile_floor;
    build_tile_map();
    const std::vector<int32_t> first(&tile_map.cells[0][0],
                                     &tile_map.cells[0][0] + map_columns * map_rows);
    build_tile_map();
    const std::vector<int32_t> second(&tile_map.cells[0][0],
                                      &tile_map.cells[0][0] + map_columns * map_rows);
    EXPECT_EQ(first, second);
    EXPECT_EQ(tile_kind(0, 0), 7);
    EXPECT_EQ(tile_kind(30, 40), tile_floor);
}

TEST_F(tile_map_test, a_cell_outside_the_grid_reads_as_empty)
{
    for (int mx = 0; mx < map_columns; mx++)
        for (int my = 0; my < map_rows; my++)
            tile_map.cells[mx][my] = tile_solid;
    struct {
        int mx, my;
    } outside[] = {{-1, 0}, {0, -1}, {500, 0}, {0, 500}, {-1, 45}, {INT_MIN, INT_MAX}};
    for (auto c : outside)
        EXPECT_EQ(tile_kind(c.mx, c.my), tile_empty) << "cell " << c.mx << ", " << c.my;
    EXPECT_EQ(tile_kind(0, 0), tile_solid);
    EXPECT_EQ(tile_kind(499, 499), tile_solid);
}

}   // namespace
