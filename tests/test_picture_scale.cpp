// SPDX-License-Identifier: MIT
// test_picture_scale.cpp: the picture scaled into a display bitmap: every display pixel its picture pixel's colour, both ways of copying rows and of reaching the lines; only the rows that changed.
#include "support/headless.h"
#include "support/seed.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/i_picture_scale.h"

namespace {

using picture_scale_test = headless_test;

// A picture of random 16-bit pixels.
BITMAP *random_picture(unsigned *seed)
{
    *seed = test_seed(2020);
    // The seed is handed back through the pointer so that a failure can print it; the same seed
    // gives the same picture again. The caller owns the bitmap and destroys it.
    srand(*seed);
    BITMAP *picture = create_bitmap_ex(16, 320, 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            reinterpret_cast<uint16_t *>(picture->line[y])[x] = uint16_t(rand());
    return picture;
}

TEST_F(picture_scale_test, every_display_pixel_is_its_picture_pixels_colour_at_every_scale)
{
    unsigned seed;
    BITMAP *picture = random_picture(&seed);
    std::vector<uint32_t> colours(65536);
    for (size_t c = 0; c < colours.size(); c++)
        colours[c] = uint32_t(c * 2654435761u);
    for (int scale : {1, 2, 3, 4, 5, 8}) {
        for (row_copy copy : {row_copy_cached, row_copy_streaming}) {
            for (line_access access : {lines_direct, lines_selected}) {
                for (bool deep : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "scale " << scale << (copy ? ", streaming" : ", cached")
                                 << (access == lines_direct ? ", direct" : ", selected")
                                 << (deep ? ", 32-bit" : ", 16-bit") << ", seed " << seed);
                    BITMAP *display = create_bitmap_ex(deep ? 32 : 16, 320 * scale, 240 * scale);
                    ASSERT_NE(display, nullptr);
                    clear_to_color(display, 0);
                    i_scale_picture(picture, display, scale, deep ? colours.data() : nullptr, copy,
                                    access, {0, picture->h});
                    int wrong = 0;
                    for (int y = 0; y < display->h; y++) {
                        const uint16_t *from =
                            reinterpret_cast<uint16_t *>(picture->line[y / scale]);
                        for (int x = 0; x < display->w; x++) {
                            const uint16_t p = from[x / scale];
                            const uint32_t want = deep ? colours[p] : p;
                            const uint32_t got =
                                deep ? reinterpret_cast<uint32_t *>(display->line[y])[x]
                                     : reinterpret_cast<uint16_t *>(display->line[y])[x];
                            if (got != want && wrong++ == 0)
                                ADD_FAILURE() << "display pixel (" << x << ", " << y << ")";
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                    destroy_bitmap(display);
                }
            }
        }
    }
    destroy_bitmap(picture);
}

TEST_F(picture_scale_test, only_the_rows_that_changed_are_taken_and_scaled)
{
    unsigned seed;
    BITMAP *picture = random_picture(&seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::vector<uint16_t> shown;
    auto runs = [&] {
        std::vector<std::pair<int, int>> found;
        for (const row_run r : i_take_changed_rows(picture, &shown))
            found.push_back({r.first, r.end});
        return found;
    };
    using runs_t = std::vector<std::pair<int, int>>;
    EXPECT_EQ(runs(), (runs_t{{0, 240}}));   // the first picture: every row
    EXPECT_EQ(runs(), runs_t{});
    // A pixel changed and changed back is no change; the last pixel of a row and the first are.
    auto pixel = [&](int x, int y) -> uint16_t & {
        return reinterpret_cast<uint16_t *>(picture->line[y])[x];
    };
    pixel(319, 5) ^= 1;
    pixel(0, 6) ^= 1;
    pixel(7, 100) ^= 0x8000;
    pixel(0, 239) ^= 1;
    pixel(3, 50) ^= 1;
    pixel(3, 50) ^= 1;
    EXPECT_EQ(runs(), (runs_t{{5, 7}, {100, 101}, {239, 240}}));
    EXPECT_EQ(runs(), runs_t{});

    // The display lines of the rows asked for are written, and no others.
    BITMAP *display = create_bitmap_ex(32, 640, 480);
    clear_to_color(display, 0x123456);
    std::vector<uint32_t> colours(65536, 0xabcdef);
    i_scale_picture(picture, display, 2, colours.data(), row_copy_cached, lines_direct, {100, 102});
    for (int y = 0; y < 480; y++) {
        const uint32_t want = y >= 200 && y < 204 ? 0xabcdef : 0x123456;
        EXPECT_EQ(reinterpret_cast<uint32_t *>(display->line[y])[639], want) << "line " << y;
    }
    destroy_bitmap(display);
    destroy_bitmap(picture);
}

}   // namespace
