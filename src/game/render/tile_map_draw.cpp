// SPDX-License-Identifier: MIT
// tile_map_draw.cpp: drawing the 11 x 9 cells around the camera, and the F1 grid.
#include "game/render/tile_map_draw.h"

#include <allegro.h>

#include "game/base/images.h"
#include "game/base/tick_command.h"
#include "game/render/pivot.h"
#include "game/render/pixel_runs.h"
#include "game/world/state.h"
#include "game/world/tile_map.h"

namespace {

// A quarter turn anticlockwise lays a 4 x 32 edge strip along a cell's top:
// 192 of the 256ths of a turn, in the library's 16.16 fixed point (itofix,
// which is no constant expression).
constexpr fixed floor_strip_angle = 192 << 16;

// The strip's top-left corner is its pivot; after the turn it lies at the
// cell's top edge, covering rows Y to Y + 3.
void draw_floor_strip(BITMAP *target, int x, int y)
{
    pivot_sprite_at(target, image(image_edge_strip), x, y + 4, 0, 0, floor_strip_angle, false);
}

void draw_cell(BITMAP *target, int kind, int x, int y)
{
    switch (kind) {
    case tile_solid:
    case tile_floor:
    case tile_wall_left:
    case tile_wall_right:
    case tile_corner_left:
    case tile_corner_right:
        fill_rectangle(target, x, y, x + 31, y + 31, uint16_t(makecol(0, 0, 0)));
        break;
    default:
        return;   // empty, and every unknown kind: the background shows
    }

    switch (kind) {
    case tile_floor:
        draw_floor_strip(target, x, y);
        break;
    case tile_wall_left:
        draw_sprite(target, image(image_edge_strip), x + 28, y);
        break;
    case tile_wall_right:
        draw_sprite_h_flip(target, image(image_edge_strip), x, y);
        break;
    case tile_corner_left:
        draw_sprite(target, image(image_corner_strip), x + 28, y);
        break;
    case tile_corner_right:
        draw_sprite_h_flip(target, image(image_corner_strip), x, y);
        break;
    default:
        break;
    }
}

int view_x(int k)
{
    return 32 * k - world.cam_fine_x;
}
int view_y(int m)
{
    return 32 * m - world.cam_fine_y;
}

}   // namespace

map_view view_of_map()
{
    map_view view;
    for (int k = 0; k < view_columns; k++)
        for (int m = 0; m < view_rows; m++)
            view.kinds[k][m] = tile_kind(world.cam_tile_x - view_player_cell + k,
                                         world.cam_tile_y - view_player_cell + m);
    return view;
}

void draw_tile_map(BITMAP *target, const tick_command &command)
{
    // The grid goes first, so every non-empty cell's black fill covers its
    // outline and the red shows only over empty cells.
    if (key_held(command, game_key_f1)) {
        const int grid = makecol(255, 100, 100);
        for (int k = view_columns - 1; k >= 0; k--)
            for (int m = view_rows - 1; m >= 0; m--)
                rect(target, view_x(k), view_y(m), view_x(k) + 31, view_y(m) + 31, grid);
    }

    const map_view view = view_of_map();
    for (int k = view_columns - 1; k >= 0; k--)
        for (int m = view_rows - 1; m >= 0; m--)
            draw_cell(target, view.kinds[k][m], view_x(k), view_y(m));

    // The floor under the player's feet once more, over anything the cells
    // drawn after his might have laid on it.
    if (view.kinds[view_player_cell][view_player_cell] == tile_floor)
        draw_floor_strip(target, 160 - world.cam_fine_x, 160 - world.cam_fine_y);
}
