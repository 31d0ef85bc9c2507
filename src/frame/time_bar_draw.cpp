// SPDX-License-Identifier: MIT
// time_bar_draw.cpp: the time bar's line and bar, over the bottom rows of whatever screen the replay shows.
#include "frame/time_bar_draw.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "frame/viewer.h"
#include "recording/recorder.h"

namespace {

const char *const speed_names[viewer_speed_count] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x", "16x"};

// The rows the bar covers: the HUD's rounds end at row 226, and below them
// only the two pistol pictures reach in from the sides.
const int band_top = 227, text_top = 229, bar_top = 238, bar_bottom = 239;

std::string clock_text(int64_t ticks, bool hours)
{
    const int64_t seconds = ticks / 1000;
    char text[32];
    if (hours)
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

}   // namespace

std::string time_bar_text(int64_t at, int64_t length, int speed, bool paused)
{
    const bool hours = length >= 3600 * 1000;
    std::string text =
        clock_text(at, hours) + " / " + clock_text(length, hours) + "  " + speed_names[speed];
    if (paused)
        text += "  PAUSED";
    return text;
}

void draw_time_bar(BITMAP *target)
{
    if (!time_bar_shown)
        return;
    const int64_t length = recording_length();
    const int64_t at = recording_ticks_played();
    const std::string text = time_bar_text(at, length, viewer_speed, viewer_paused);
    const int half = 4 * static_cast<int>(text.size());
    rectfill(target, 160 - half - 3, band_top, 160 + half + 2, bar_top - 1, makecol(0, 0, 0));
    textprintf_centre_ex(target, font, 160, text_top, makecol(255, 255, 255), -1, "%s",
                         text.c_str());

    const int lit = length > 0 ? static_cast<int>(320 * std::min(at, length) / length) : 320;
    rectfill(target, 0, bar_top, 319, bar_bottom, makecol(60, 60, 60));
    if (lit > 0)
        rectfill(target, 0, bar_top, lit - 1, bar_bottom, makecol(255, 120, 120));
}
