// SPDX-License-Identifier: MIT
// test_pointer.cpp: the pointer in picture coordinates at every scale, and the window's scale.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "platform/i_input.h"
#include "program/display_choice.h"

namespace {

TEST(pointer, display_pixels_divide_by_the_pixel_size_and_clip_to_the_picture)
{
    // Full-screen reports the 640 x 480 picture's own pixels, as a window at
    // scale 2 does: both divide by 2.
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

}   // namespace
