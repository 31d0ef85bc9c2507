// SPDX-License-Identifier: MIT
// test_pointer.cpp: the pointer brought into picture coordinates from a window and from full-screen.
#include <gtest/gtest.h>

#include "frame/i_input.h"

namespace {

TEST(pointer, window_pixels_halve_and_clip_to_the_picture)
{
    struct {
        int value, size;
        display_kind kind;
        int picture;
    } cases[] = {
        {0, 320, display_window, 0},      {1, 320, display_window, 0},
        {2, 320, display_window, 1},      {319, 320, display_window, 159},
        {320, 320, display_window, 160},  {639, 320, display_window, 319},
        {700, 320, display_window, 319},  {-40, 320, display_window, 0},
        {479, 240, display_window, 239},  {2800, 240, display_window, 239},
        {-2500, 240, display_window, 0},
        // Full-screen motion is already clipped to the picture by the mouse range.
        {0, 320, display_fullscreen, 0},  {159, 320, display_fullscreen, 159},
        {319, 320, display_fullscreen, 319}, {239, 240, display_fullscreen, 239},
    };
    for (auto c : cases)
        EXPECT_EQ(pointer_to_picture(c.value, c.size, c.kind), c.picture)
            << c.value << " on a " << (c.kind == display_window ? "window" : "full screen");
}

}  // namespace
