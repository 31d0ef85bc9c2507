// SPDX-License-Identifier: MIT
// player.cpp: the player's movement and the camera.
#include "game/world/player.h"

#include "game/base/tick_command.h"
#include "game/world/state.h"
#include "game/world/tile_map.h"

namespace {

const double walk_step = 0.0004;   // speed gained per tick of A or D
const double top_speed = 0.13;     // no gain beyond the first value past this
const double jump_speed = -0.15;
const double gravity = 0.00018;
const float frame_ticks = 60;   // sub-counter steps per walk frame

void step_walk_animation(bool left, bool right)
{
    // With both keys held the two steps cancel.
    if (left)
        world.walk_frame_ticks = world.walk_frame_ticks - 1;
    if (right)
        world.walk_frame_ticks = world.walk_frame_ticks + 1;
    if (world.walk_frame_ticks <= -frame_ticks) {
        world.walk_frame = world.walk_frame - 1;
        world.walk_frame_ticks = 0;
    }
    if (world.walk_frame_ticks >= frame_ticks) {
        world.walk_frame = world.walk_frame + 1;
        world.walk_frame_ticks = 0;
    }
    if (world.walk_frame == 6)
        world.walk_frame = 0;
    if (world.walk_frame == -1)
        world.walk_frame = 5;
}

void step_walking_speed(bool left, bool right)
{
    // A key adds speed only from standstill or on its own side, and only
    // while last tick's wall test let the player go that way.
    if (left && -top_speed < world.player_vx && world.player_vx <= 0 && world.can_move_left == 1)
        world.player_vx = static_cast<float>(world.player_vx - walk_step);
    if (right && 0 <= world.player_vx && world.player_vx < top_speed && world.can_move_right == 1)
        world.player_vx = static_cast<float>(world.player_vx + walk_step);
    if (left == right)
        world.player_vx = 0;
}

// The cell under the player before this tick's move, and the walls beside it.
void test_tiles()
{
    const int32_t cx = static_cast<int32_t>(world.player_x - 160);
    const int32_t cy = static_cast<int32_t>(world.player_y - 160);
    world.cam_tile_x = cx / 32;
    world.cam_tile_y = cy / 32;
    world.cam_fine_x = cx - 32 * world.cam_tile_x;
    world.cam_fine_y = cy - 32 * world.cam_tile_y;

    // The floor test is by cell, not by pixel; only a jump takes the player off it.
    if (tile_kind(world.cam_tile_x, world.cam_tile_y) == tile_floor)
        world.player_airborne = 0;

    // A wall blocks only once the player has reached the edge of his own cell.
    const int32_t left_kind = tile_kind(world.cam_tile_x - 1, world.cam_tile_y);
    const int32_t right_kind = tile_kind(world.cam_tile_x + 1, world.cam_tile_y);
    world.can_move_left =
        (world.cam_fine_x == 0 && (left_kind == tile_wall_left || left_kind == tile_corner_left))
            ? 0
            : 1;
    world.can_move_right = (world.cam_fine_x == 31 &&
                            (right_kind == tile_wall_right || right_kind == tile_corner_right))
                               ? 0
                               : 1;
}

}   // namespace

void update_player(const tick_command &command)
{
    const bool left = key_held(command, game_key_a);
    const bool right = key_held(command, game_key_d);

    world.facing_right = (command.pointer_x > 159) ? 1 : 0;
    world.player_walk_factor = (left || right) ? 2.0f : 1.0f;
    step_walk_animation(left, right);

    if (key_held(command, game_key_space) && world.player_airborne == 0) {
        world.player_airborne = 1;
        world.player_vy = static_cast<float>(jump_speed);
        world.player_y = world.player_y - 1;
    }

    step_walking_speed(left, right);
    test_tiles();

    // No speed limit and no ceiling; standing keeps the upward speed at 0 or below.
    world.player_velocity = static_cast<float>(world.player_vy + gravity);
    if (world.player_airborne == 1) {
        world.player_vy = world.player_velocity;
        world.player_y = world.player_y + world.player_vy;
    } else {
        world.player_vy = (world.player_velocity > 0) ? 0.0f : world.player_velocity;
    }

    if ((world.can_move_left == 1 && world.player_vx < 0) ||
        (world.can_move_right == 1 && world.player_vx > 0))
        world.player_x = world.player_x + world.player_vx;

    world.cam_x = static_cast<int32_t>(world.player_x - 160);
    world.cam_y = static_cast<int32_t>(world.player_y - 160);
}
