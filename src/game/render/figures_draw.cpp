// SPDX-License-Identifier: MIT
// figures_draw.cpp: drawing the player (arms, legs, body) and the living enemies.
#include "game/render/figures_draw.h"

#include <allegro.h>

#include "game/base/images.h"
#include "game/render/pivot.h"
#include "game/world/state.h"

namespace {

// A recoiling arm turns 7 units towards the top of the picture.
const double recoil_turn = 7;

// Picture position of a point (dx, dy) from the player's feet.  Placed with
// the camera point after the latest move, so the figure stands at (160, 160).
int player_px(int dx)
{
    return static_cast<int>(world.player_x - world.cam_x + dx);
}
int player_py(int dy)
{
    return static_cast<int>(world.player_y - world.cam_y + dy);
}

// One arm, its sprite pixel (1, 2) at the point and turned about it; facing
// left the sprite is mirrored top to bottom before the turn.
void draw_arm(BITMAP *target, uint8_t recoil, int dx, int dy)
{
    double turn = world.aim_angle;
    if (recoil == 1)
        turn = world.facing_right ? world.aim_angle - recoil_turn : world.aim_angle + recoil_turn;
    // Whole 256ths of a turn in the library's fixed point; a product, not
    // itofix's shift, so that an angle below zero stays well defined.
    const fixed angle = static_cast<int>(turn) * 65536;
    BITMAP *arm = image(recoil == 1 ? image_arm_recoil : image_arm);
    pivot_sprite_at(target, arm, player_px(dx), player_py(dy), 1, 2, angle,
                    world.facing_right == 0);
}

void draw_figure_part(BITMAP *target, int entry, int dx, int dy)
{
    if (world.facing_right)
        draw_sprite(target, image(entry), player_px(dx), player_py(dy));
    else
        draw_sprite_h_flip(target, image(entry), player_px(dx), player_py(dy));
}

// The walking legs stand at their own offset in each frame when mirrored.
const int legs_left_dx[6] = {-6, -5, -4, -3, -3, -4};

void draw_legs(BITMAP *target)
{
    if (world.player_walk_factor == 1.0f) {
        draw_figure_part(target, image_legs_stand, -5, -13);
        return;
    }
    if (world.player_walk_factor != 2.0f)
        return;
    const int frame = static_cast<int>(world.walk_frame);
    if (frame < 0 || frame > 5 || frame != world.walk_frame)
        return;
    // Facing left the frames run backwards, so walking forwards shows the
    // entries in rising order in both facings.
    if (world.facing_right)
        draw_figure_part(target, image_legs_walk_0 + frame, -6, -13);
    else
        draw_figure_part(target, image_legs_walk_5 - frame, legs_left_dx[frame], -13);
}

}   // namespace

void draw_player(BITMAP *target)
{
    // Facing right the back arm holds the left-button pistol; facing left
    // the figure turns round and the back arm holds the right-button one.
    const uint8_t back_recoil = world.facing_right ? world.left_gun_recoil : world.right_gun_recoil;
    const uint8_t front_recoil =
        world.facing_right ? world.right_gun_recoil : world.left_gun_recoil;
    const int side = world.facing_right ? 1 : -1;

    draw_arm(target, back_recoil, side, -19);
    draw_legs(target);
    draw_figure_part(target, image_body, world.facing_right ? -4 : -3, -27);
    draw_arm(target, front_recoil, -side, -18);
}

void draw_enemies(BITMAP *target)
{
    // Enemies are placed with the camera cell of the start of the latest
    // move, like the map, not with the player's camera point.
    for (int i = world.enemy_count; i >= 1; i--) {
        if (world.enemy_alive[i] != 1)
            continue;
        const int x =
            static_cast<int>(world.enemy_x[i] - 32 * world.cam_tile_x - world.cam_fine_x - 2);
        const int y =
            static_cast<int>(world.enemy_y[i] - 32 * world.cam_tile_y - world.cam_fine_y - 6);
        // Drawn as stored with the player on its left, mirrored with him on
        // its right; at his very x it is not drawn at all.
        if (world.player_x > world.enemy_x[i])
            draw_sprite_h_flip(target, image(image_enemy), x, y);
        else if (world.player_x < world.enemy_x[i])
            draw_sprite(target, image(image_enemy), x, y);
    }
}
