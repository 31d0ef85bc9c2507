// SPDX-License-Identifier: MIT
// time_bar_draw.h: the replay's time bar, drawn over the picture's bottom rows while the viewer shows it.
#pragma once

#include <cstdint>
#include <string>

struct BITMAP;

// The bar's line for a replay at tick `at` of `length`, at speed number
// `speed` (of the viewer's seven): "1:23 / 9:59  4x  PAUSED".  Hours
// show once the recording lasts one.
std::string time_bar_text(int64_t at, int64_t length, int speed, bool paused);

// While time_bar_shown: the line in the built-in font on a black band, and
// under it a bar across the picture, lit as far as the replay has come.
// Rows 227 to 239, below the rounds; nothing at other times.
void draw_time_bar(BITMAP *target);
