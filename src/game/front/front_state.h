// SPDX-License-Identifier: MIT
// front_state.h: the intro's and the menu's state, and the menu's backdrop.
#pragma once

#include <cstdint>

struct BITMAP;

// The menu's pages.
enum { menu_page_first = 1, menu_page_scores = 2 };

// The high-score table as the score page shows it, best first, filled at
// start-up from the table kept on disk; texts end in a NUL.
enum {
    shown_scores_most = 10,
    shown_name_size = 33,
    shown_date_size = 11,
    shown_time_size = 9,
    shown_level_size = 4,
};
struct shown_score {
    int32_t score = 0;
    char level[shown_level_size] = {};   // "0" to "12", or "ALL"
    char name[shown_name_size] = {};
    char date[shown_date_size] = {};   // YYYY-MM-DD, when the run ended
    char time[shown_time_size] = {};   // HH:MM:SS
    int64_t ticks = 0;                 // the run's length
    uint8_t proven = 0;                // 1: its recording plays to its score and level
    uint8_t newest = 0;                // 1: of the runs shown, the one that ended last
};

// Each member declared once, with its start value; a snapshot copies them.
struct front_state {
    int32_t menu_page = menu_page_first;   // ENTER on "HIGH SCORE" shows the score page
    int32_t menu_cursor = 0;               // selected row, 0..2 (0..1 on the score page)
    int32_t title_glow = 100;              // grey level of the intro prompt, 100..255
    uint8_t title_glow_rising = 1;         // 1 while title_glow climbs
    int32_t title_glow_ticks = 0;          // ticks since the last glow step, 0..2
    float intro_scroll = 0;                // offset of the scrolling intro text; falls 0.007 a tick
    shown_score shown_scores[shown_scores_most];
    int32_t shown_score_count = 0;   // 0 when the table holds no run yet
};
extern front_state front;

// 100 x 100 gradient, painted once when the intro ends.  The same bitmap all
// run long: a snapshot copies its pixels.
extern BITMAP *menu_backdrop;
