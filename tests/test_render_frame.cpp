// SPDX-License-Identifier: MIT
// test_render_frame.cpp: the game screen's layers, back to front, in one drawn frame.
#include "support/render_test.h"

#include "game/command_builder.h"
#include "game/tick.h"
#include "game/world/state.h"

namespace {

class game_frame_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        flags.screen_state = screen_game;
        world.level = 13;   // no level texts
        // Camera cell (30, 45), scrolled by nothing: view cell (k, m) at (32k, 32m).
        world.player_x = 1120.5f;
        world.player_y = 1600.5f;
        world.cam_x = 960;
        world.cam_y = 1440;
        world.cam_tile_x = 30;
        world.cam_tile_y = 45;
        for (int i = 1; i <= particle_slots; i++) {
            world.particle_a_x[i] = world.particle_b_x[i] = -100;
            world.particle_a_y[i] = world.particle_b_y[i] = -100;
            world.particle_a_radius[i] = world.particle_b_radius[i] = 1;
        }
    }
};

TEST_F(game_frame_test, particles_map_player_enemies_and_hud_lie_back_to_front)
{
    world.particle_a_x[1] = 100;
    world.particle_a_y[1] = 100;
    world.particle_a_radius[1] = 20;
    tile_map.cells[30 - 5 + 3][45 - 5 + 3] = tile_solid;   // view cell (3, 3): 96..127 across
    tile_map.cells[30 - 5 + 4][45 - 5 + 4] = tile_solid;   // view cell (4, 4), behind the body
    // An enemy at x 158 over the right half of the body at (156, 133).
    world.enemy_count = 1;
    world.enemy_alive[1] = 1;
    world.enemy_x[1] = 1120.0f;
    world.enemy_y[1] = 1579.0f;
    point_at(159, 135);

    draw_screen(back_buffer, held_command());

    EXPECT_EQ(getpixel(back_buffer, 300, 50), makecol(73, 73, 37));
    EXPECT_EQ(getpixel(back_buffer, 90, 100), makecol(65, 65, 63)) << "a disc";
    EXPECT_EQ(getpixel(back_buffer, 100, 100), makecol(0, 0, 0)) << "a cell over the disc";
    EXPECT_EQ(getpixel(back_buffer, 157, 134), art.body_rest) << "the body over a cell";
    EXPECT_EQ(getpixel(back_buffer, 160, 134), art.enemy_rest) << "an enemy over the body";
    EXPECT_EQ(getpixel(back_buffer, 159, 135), makecol(100, 255, 100)) << "the crosshair over all";
}

TEST_F(game_frame_test, a_briefing_leaves_only_its_texts)
{
    world.level = 2;
    world.briefing_active = 1;
    world.enemies_left = 20;
    point_at(159, 135);
    draw_screen(back_buffer, held_command());
    EXPECT_EQ(count_colour(back_buffer, {0, 120, 319, 200}, makecol(25, 25, 25)), 320 * 81);
}

TEST_F(game_frame_test, the_briefing_names_the_walk_keys_as_the_player_bound_them)
{
    world.level = 0;
    world.briefing_active = 1;
    world.enemies_left = 1;
    key_controls.scancodes[game_key_a] = KEY_Q;   // the fixture's start-over resets it
    draw_screen(back_buffer, held_command());
    const std::string line = "Press Q and D to move.";
    EXPECT_TRUE(shows_text(back_buffer, {0, 55, 319, 62}, makecol(244, 174, 11), line,
                           centred_left(line, 160), 55));
}

}   // namespace
