// SPDX-License-Identifier: MIT
// test_art.cpp: the game's own pictures keep to what their drawing fixes: the enemy's hit point on its body, the intro's edges clear.
#include "support/headless.h"

#include "game/base/flags.h"
#include "game/base/images.h"
#include "game/render/figures_draw.h"
#include "game/world/state.h"

namespace {

using art_test = screen_test;

// A shot hits the enemy's point (+1, -3) from its feet, and the picture is
// placed at (-2, -6) and mirrored when the player is on its right: the pixel
// drawn there must be the enemy's own in both facings, and nothing of it may
// lie below its feet, on the ground.
TEST_F(art_test, the_enemys_hit_point_lies_on_its_body_whichever_way_it_faces)
{
    const int backdrop = makecol(0, 0, 255);
    const struct {
        const char *facing;
        float player;
        float enemy;
    } cases[] = {{"player on its left", 50.0f, 100.0f},
                 {"player on its right", 150.0f, 100.0f},
                 {"player on its left, between pixels", 50.0f, 100.5f},
                 {"player on its right, between pixels", 150.0f, 100.5f}};
    for (const auto &c : cases) {
        clear_to_color(back_buffer, backdrop);
        world.cam_tile_x = world.cam_tile_y = world.cam_fine_x = world.cam_fine_y = 0;
        world.player_x = c.player;
        world.enemy_count = 1;
        world.enemy_alive[1] = 1;
        world.enemy_x[1] = c.enemy;
        world.enemy_y[1] = 100.0f;
        draw_enemies(back_buffer);
        EXPECT_NE(getpixel(back_buffer, static_cast<int>(c.enemy + 1), 97), backdrop) << c.facing;
        for (int x = 0; x < 320; x++)
            for (int y = 100; y < 240; y++)
                ASSERT_EQ(getpixel(back_buffer, x, y), backdrop)
                    << c.facing << " at " << x << "," << y;
    }
}

// The intro picture drifts right over the intro's blue without end, so every
// pixel of its edge must be clear or that very blue, or the edge shows.
TEST_F(art_test, the_intro_picture_melts_into_the_blue_at_every_edge)
{
    BITMAP *picture = image(image_intro);
    ASSERT_NE(picture, nullptr);
    const int clear = bitmap_mask_color(picture), blue = makecol(0, 48, 151);
    for (int x = 0; x < picture->w; x++)
        for (int y : {0, picture->h - 1}) {
            const int c = getpixel(picture, x, y);
            EXPECT_TRUE(c == clear || c == blue) << x << "," << y;
        }
    for (int y = 0; y < picture->h; y++)
        for (int x : {0, picture->w - 1}) {
            const int c = getpixel(picture, x, y);
            EXPECT_TRUE(c == clear || c == blue) << x << "," << y;
        }
}

}   // namespace
