// SPDX-License-Identifier: MIT
// test_pointer.cpp: the pointer in picture coordinates at every scale, and the window's and full-screen's scales.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "platform/i_input.h"
#include "program/display_choice.h"

namespace {

TEST(pointer, display_pixels_divide_by_the_pixel_size_and_clip_to_the_picture)
{
    // Full-screen reports the scaled picture's own pixels, as a window does:
    // both divide by the scale (2 for 640 x 480, 6 for 1920 x 1440).
    struct {
        int value, size, pixel_size, picture;
    } cases[] = {
        {0, 320, 2, 0},      {1, 320, 2, 0},       {2, 320, 2, 1},      {319, 320, 2, 159},
        {320, 320, 2, 160},  {639, 320, 2, 319},   {700, 320, 2, 319},  {-40, 320, 2, 0},
        {-1, 320, 2, 0},     {479, 240, 2, 239},   {2800, 240, 2, 239}, {-2500, 240, 2, 0},
        {0, 320, 1, 0},      {319, 320, 1, 319},   {320, 320, 1, 319},  {239, 240, 1, 239},
        {2, 320, 3, 0},      {3, 320, 3, 1},       {959, 320, 3, 319},  {960, 320, 3, 319},
        {719, 240, 3, 239},  {-2, 240, 3, 0},      {1279, 320, 4, 319}, {1276, 320, 4, 319},
        {1275, 320, 4, 318}, {5119, 320, 16, 319}, {15, 240, 16, 0},    {16, 240, 16, 1},
        {5, 320, 6, 0},      {6, 320, 6, 1},       {1919, 320, 6, 319}, {1439, 240, 6, 239},
    };
    for (auto c : cases)
        EXPECT_EQ(pointer_to_picture(c.value, c.size, c.pixel_size), c.picture)
            << c.value << " at " << c.pixel_size << " display pixels a picture pixel";
}

TEST(window_scale, what_is_asked_brought_to_the_desktop)
{
    struct {
        int asked, desktop_w, desktop_h, scale;
        bool notice;
    } cases[] = {
        // Nothing asked: 640 x 480, as designed, whatever the desktop.
        {scale_from_config, 1920, 1080, 2, false},
        {scale_from_config, 0, 0, 2, false},
        {scale_from_config, 320, 240, 2, false},
        // auto: the largest whole N with 16 x 80 pixels to spare for the frame.
        {scale_auto, 1024, 768, 2, false},
        {scale_auto, 1366, 768, 2, false},
        {scale_auto, 1280, 800, 3, false},
        {scale_auto, 1280, 1024, 3, false},
        {scale_auto, 1920, 1080, 4, false},
        {scale_auto, 1680, 1050, 4, false},
        {scale_auto, 2560, 1440, 5, false},
        {scale_auto, 3840, 2160, 8, false},
        {scale_auto, 640, 480, 1, false},
        {scale_auto, 300, 200, 1, false},
        {scale_auto, 0, 0, 2, false},
        // N that fits the desktop (frame or not) is taken as asked.
        {1, 1024, 768, 1, false},
        {3, 1024, 768, 3, false},
        {3, 960, 720, 3, false},
        {4, 1280, 960, 4, false},
        {7, 0, 0, 7, false},
        // N too large: the largest that fits, and a notice.
        {4, 1024, 768, 3, true},
        {4, 1279, 960, 3, true},
        {4, 1280, 959, 3, true},
        {64, 1920, 1080, 4, true},
        {2, 320, 240, 1, true},
        {2, 100, 100, 1, true},
    };
    for (auto c : cases) {
        std::string notice;
        EXPECT_EQ(choose_window_scale(c.asked, c.desktop_w, c.desktop_h, &notice), c.scale)
            << c.asked << " on " << c.desktop_w << "x" << c.desktop_h;
        EXPECT_EQ(!notice.empty(), c.notice)
            << c.asked << " on " << c.desktop_w << "x" << c.desktop_h << ": " << notice;
    }

    std::string notice;
    choose_window_scale(5, 1024, 768, &notice);
    EXPECT_EQ(notice,
              "a scale of 5 (a 1600x1200 window) does not fit the 1024x768 desktop; using 3");
}

TEST(fullscreen_scale, the_designed_mode_where_the_display_switches_else_the_largest_that_fits)
{
    struct {
        bool designed_mode_shown;
        int desktop_w, desktop_h, scale;
    } cases[] = {
        // The display can show 640 x 480: that mode, whatever the desktop.
        {true, 2560, 1440, 2},
        {true, 640, 480, 2},
        {true, 0, 0, 2},
        // It cannot: the largest whole scale that fits, by the shorter side.
        {false, 2560, 1440, 6},
        {false, 1920, 1080, 4},
        {false, 1024, 768, 3},
        {false, 3840, 2160, 9},
        {false, 1919, 1440, 5},
        {false, 1920, 1439, 5},
        {false, 959, 720, 2},
        // Never below the designed 2 (a small screen shows part of it, as before), nor unknown.
        {false, 800, 600, 2},
        {false, 320, 240, 2},
        {false, 0, 0, 2},
    };
    for (auto c : cases)
        EXPECT_EQ(choose_fullscreen_scale(c.designed_mode_shown, c.desktop_w, c.desktop_h), c.scale)
            << (c.designed_mode_shown ? "640x480 shown" : "no 640x480") << " on " << c.desktop_w
            << "x" << c.desktop_h;
}

}   // namespace
