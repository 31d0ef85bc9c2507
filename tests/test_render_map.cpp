// SPDX-License-Identifier: MIT
// test_render_map.cpp: the tile map's cells and strips around the camera, and the F1 grid.
#include "support/render_test.h"

#include <vector>

#include "game/base/images.h"
#include "game/render/tile_map_draw.h"
#include "game/world/state.h"

namespace {

class map_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        // The player in the middle of the arena floor, scrolled into his cell.
        world.cam_tile_x = 30;
        world.cam_tile_y = 45;
        world.cam_fine_x = 7;
        world.cam_fine_y = 13;
    }

    // Puts a kind into the map cell shown at view cell (k, m).
    static void put(int k, int m, int kind)
    {
        tile_map.cells[world.cam_tile_x - 5 + k][world.cam_tile_y - 5 + m] = kind;
    }
    // Picture position of view cell (k, m)'s top-left corner.
    static int cell_x(int k)
    {
        return 32 * k - world.cam_fine_x;
    }
    static int cell_y(int m)
    {
        return 32 * m - world.cam_fine_y;
    }
};

struct strip_pixel {
    int dx, dy;   // from the cell's top-left corner
    int test_art_colours::*colour;
};

struct cell_case {
    const char *what;
    int kind;
    std::vector<strip_pixel> pixels;
};

TEST_F(map_draw_test, each_kind_fills_its_cell_black_and_lays_its_strip_along_the_right_edge)
{
    const int black = makecol(0, 0, 0);
    const cell_case cases[] = {
        // Turned a quarter anticlockwise about its top-left corner placed 4
        // below the cell's corner: the strip's end row becomes its left end,
        // its left column the strip's lowest row.
        {"floor",
         tile_floor,
         {{0, 0, &test_art_colours::edge_end},
          {0, 3, &test_art_colours::edge_end},
          {10, 3, &test_art_colours::edge_inner},
          {10, 0, &test_art_colours::edge_rest},
          {31, 1, &test_art_colours::edge_rest},
          {31, 3, &test_art_colours::edge_inner}}},
        {"left wall",
         tile_wall_left,
         {{28, 0, &test_art_colours::edge_end},
          {28, 5, &test_art_colours::edge_inner},
          {31, 31, &test_art_colours::edge_rest}}},
        {"right wall",
         tile_wall_right,
         {{3, 0, &test_art_colours::edge_end},
          {3, 5, &test_art_colours::edge_inner},
          {0, 31, &test_art_colours::edge_rest}}},
        {"left corner",
         tile_corner_left,
         {{28, 0, &test_art_colours::corner_end},
          {28, 5, &test_art_colours::corner_inner},
          {31, 31, &test_art_colours::corner_rest}}},
        {"right corner",
         tile_corner_right,
         {{3, 0, &test_art_colours::corner_end},
          {3, 5, &test_art_colours::corner_inner},
          {0, 31, &test_art_colours::corner_rest}}},
        {"solid", tile_solid, {}},
    };
    for (const cell_case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_to_color(back_buffer, backdrop);
        put(2, 3, c.kind);
        draw_tile_map(back_buffer, held_command());
        put(2, 3, tile_empty);

        const int x = cell_x(2), y = cell_y(3);
        for (const strip_pixel &p : c.pixels)
            EXPECT_EQ(getpixel(back_buffer, x + p.dx, y + p.dy), art.*p.colour)
                << p.dx << ", " << p.dy;
        // Whatever the strip leaves is black, and nothing spills out of the cell.
        EXPECT_EQ(count_colour(back_buffer, {x, y, x + 31, y + 31}, backdrop), 0);
        const int strip_area = c.pixels.empty() ? 0 : 4 * 32;
        EXPECT_EQ(count_colour(back_buffer, {x, y, x + 31, y + 31}, black), 32 * 32 - strip_area);
        EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240 - 32 * 32);
    }
}

TEST_F(map_draw_test, empty_and_unknown_kinds_draw_nothing)
{
    put(1, 1, 4);
    put(2, 1, 7);
    put(3, 1, -1);
    put(4, 1, 499);
    draw_tile_map(back_buffer, held_command());
    EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240);
}

TEST_F(map_draw_test, view_cell_5_5_is_the_players_cell_and_the_view_reaches_both_edges_at_fine_31)
{
    world.cam_fine_x = 31;
    world.cam_fine_y = 31;
    tile_map.cells[world.cam_tile_x][world.cam_tile_y] = tile_solid;
    put(0, 0, tile_solid);
    put(10, 8, tile_solid);
    put(0, 5, tile_floor);
    draw_tile_map(back_buffer, held_command());

    const int black = makecol(0, 0, 0);
    // The player's cell starts 31 pixels left of and above his feet.
    EXPECT_EQ(getpixel(back_buffer, 129, 129), black);
    EXPECT_EQ(getpixel(back_buffer, 160, 160), black);
    EXPECT_EQ(getpixel(back_buffer, 128, 140), backdrop);
    EXPECT_EQ(getpixel(back_buffer, 161, 140), backdrop);
    // One pixel of the top-left view cell shows; the bottom-right one ends at the picture's edge.
    EXPECT_EQ(getpixel(back_buffer, 0, 0), black);
    EXPECT_EQ(getpixel(back_buffer, 1, 0), backdrop);
    EXPECT_EQ(getpixel(back_buffer, 0, 1), backdrop);
    EXPECT_EQ(count_colour(back_buffer, {289, 225, 319, 239}, black), 31 * 15);
    EXPECT_EQ(getpixel(back_buffer, 288, 230), backdrop);
    // The floor strip of a cell scrolled past the left edge ends at x 0.
    EXPECT_EQ(getpixel(back_buffer, 0, 129), art.edge_rest);
    EXPECT_EQ(getpixel(back_buffer, 0, 132), art.edge_inner);
    EXPECT_EQ(getpixel(back_buffer, 1, 129), backdrop);
}

TEST_F(map_draw_test, at_fine_0_the_last_column_and_row_lie_outside_the_picture)
{
    world.cam_fine_x = 0;
    world.cam_fine_y = 0;
    for (int m = 0; m <= 8; m++)
        put(10, m, tile_solid);
    for (int k = 0; k <= 10; k++)
        put(k, 8, tile_solid);
    draw_tile_map(back_buffer, held_command());
    EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240);
}

TEST_F(map_draw_test, cells_beyond_the_maps_edge_read_as_empty)
{
    world.cam_tile_x = 0;
    world.cam_tile_y = 0;
    world.cam_fine_x = 0;
    world.cam_fine_y = 0;
    tile_map.cells[0][0] = tile_solid;
    tile_map.cells[4][4] = tile_solid;   // view cell (9, 9) would be below the picture
    draw_tile_map(back_buffer, held_command());
    EXPECT_EQ(count_colour(back_buffer, whole_picture, makecol(0, 0, 0)), 32 * 32);
    EXPECT_EQ(getpixel(back_buffer, 160, 160), makecol(0, 0, 0));
}

TEST_F(map_draw_test, f1_shows_the_red_grid_only_over_empty_cells)
{
    const int red = makecol(255, 100, 100);
    put(4, 5, tile_solid);
    put(5, 5, tile_floor);
    put(6, 5, tile_wall_right);

    draw_tile_map(back_buffer, held_command());
    EXPECT_FALSE(colour_in(back_buffer, whole_picture, red)) << "no grid without F1";

    hold(game_key_f1);
    draw_tile_map(back_buffer, held_command());
    for (int k = 4; k <= 6; k++)
        EXPECT_FALSE(
            colour_in(back_buffer, {cell_x(k), cell_y(5), cell_x(k) + 31, cell_y(5) + 31}, red))
            << k;
    // The empty cell above the player's: its whole outline and nothing inside.
    const int x = cell_x(5), y = cell_y(4);
    EXPECT_EQ(count_colour(back_buffer, {x, y, x + 31, y + 31}, red), 4 * 31);
    EXPECT_EQ(getpixel(back_buffer, x, y + 10), red);
    EXPECT_EQ(getpixel(back_buffer, x + 31, y + 10), red);
    EXPECT_EQ(getpixel(back_buffer, x + 10, y + 31), red);
    EXPECT_EQ(getpixel(back_buffer, x + 1, y + 1), backdrop);
    // Every view cell gets its outline: the partly shown first column too.
    EXPECT_EQ(getpixel(back_buffer, 24, 100), red);
    EXPECT_EQ(getpixel(back_buffer, 25, 100), red);
}

TEST_F(map_draw_test, the_floor_under_the_player_is_laid_again_over_the_cells_drawn_after_it)
{
    // A floor strip twice as thick as a cell's edge reaches up into the cell
    // above, which is drawn after it and covers it with black.
    BITMAP *thick = create_bitmap(8, 32);
    const int strip = makecol(0, 200, 248);
    clear_to_color(thick, strip);
    void *stored = images[image_edge_strip].dat;
    images[image_edge_strip].dat = thick;

    put(5, 5, tile_floor);
    put(5, 4, tile_solid);
    put(3, 5, tile_floor);
    put(3, 4, tile_solid);
    draw_tile_map(back_buffer, held_command());

    images[image_edge_strip].dat = stored;
    destroy_bitmap(thick);

    EXPECT_EQ(getpixel(back_buffer, cell_x(5) + 10, cell_y(5) - 2), strip) << "the player's cell";
    EXPECT_EQ(getpixel(back_buffer, cell_x(3) + 10, cell_y(5) - 2), makecol(0, 0, 0))
        << "another floor cell";
}

}   // namespace
