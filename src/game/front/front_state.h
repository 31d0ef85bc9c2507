// SPDX-License-Identifier: MIT
// front_state.h: the intro's and the menu's globals.
#pragma once

#include <cstdint>

struct BITMAP;

// The menu's pages.
enum { menu_page_first = 1, menu_page_scores = 2 };

extern int32_t menu_page;           // 1; ENTER on "HIGH SCORE" shows the score page, 2
extern int32_t menu_cursor;         // selected row, 0..2 (0..1 on the score page)
extern int32_t title_glow;          // grey level of the intro prompt, 100..255; starts at 100
extern uint8_t title_glow_rising;   // 1 while title_glow climbs; starts at 1
extern int32_t title_glow_ticks;    // ticks since the last glow step, 0..2
extern float intro_scroll;          // offset of the scrolling intro text; falls 0.007 a tick
extern BITMAP *menu_backdrop;       // 100 x 100 gradient, painted once when the intro ends

// The high-score table as the score page shows it, best first, filled at
// start-up from the table kept on disk; texts end in a NUL.
enum { shown_scores_most = 10, shown_name_size = 33, shown_date_size = 11, shown_level_size = 4 };
struct shown_score {
    int32_t score;
    char level[shown_level_size];   // "0" to "12", or "ALL"
    char name[shown_name_size];
    char date[shown_date_size];   // YYYY-MM-DD
};
extern shown_score shown_scores[shown_scores_most];
extern int32_t shown_score_count;   // 0 when the table holds no run yet

void reset_front_state();
