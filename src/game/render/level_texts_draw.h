// SPDX-License-Identifier: MIT
// level_texts_draw.h: drawing the briefing and result screens of the levels.
#pragma once

#include <cstdint>

struct BITMAP;
struct key_bindings;

// What of the world the level texts show: all their drawing reads of it.
struct level_texts_shown {
    int32_t level = 0;
    bool briefing = false, result = false;   // a level without texts shows neither
    int32_t score = 0;                       // the result's
    uint8_t no_time_limit = 0;               // the result's "Time Bonus: NONE"
};
bool operator==(const level_texts_shown &a, const level_texts_shown &b);
level_texts_shown level_texts_now();

// Whether the level's briefing shows, which hides the world and the HUD
// under its backdrop.
bool briefing_hides_world();

// The briefing and the result screen that apply to the world, the keys the
// briefings name shown in keys.
void draw_level_texts(BITMAP *target, const key_bindings &keys);
