// SPDX-License-Identifier: MIT
// time_bar_draw.cpp: the time bar's line and bar, over the bottom rows of whatever screen the replay shows.
#include "recording/time_bar_draw.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>

#include "game/base/run_words.h"
#include "recording/recorder.h"
#include "recording/viewer.h"

namespace {

const char *const speed_names[viewer_speed_count] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x", "16x"};

// The rows the bar covers: the HUD's rounds end at row 226, and below them
// only the two pistol pictures reach in from the sides.
const int band_top = 227, text_top = 229, bar_top = 238, bar_bottom = 239;

}   // namespace

std::string time_bar_text(int64_t at, int64_t length, int speed, bool paused)
{
    // The time takes the length's form, so that both read alike.
    const bool hours = length >= 3600 * 1000;
    std::string text =
        length_words(at, hours) + " / " + length_words(length, hours) + "  " + speed_names[speed];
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
    const int half = text_length(font, text.c_str()) / 2;
    rectfill(target, 160 - half - 3, band_top, 160 + half + 2, bar_top - 1, makecol(0, 0, 0));
    textout_centre_ex(target, font, text.c_str(), 160, text_top, makecol(255, 255, 255), -1);

    const int lit = length > 0 ? static_cast<int>(320 * std::min(at, length) / length) : 320;
    rectfill(target, 0, bar_top, 319, bar_bottom, makecol(60, 60, 60));
    if (lit > 0)
        rectfill(target, 0, bar_top, lit - 1, bar_bottom, makecol(255, 120, 120));
}
