// SPDX-License-Identifier: MIT
// front_state.cpp: the intro's and the menu's globals and their start values.
#include "game/front/front_state.h"

int32_t menu_page;
int32_t menu_cursor;
int32_t title_glow;
uint8_t title_glow_rising;
int32_t title_glow_ticks;
float intro_scroll;
BITMAP *menu_backdrop;
shown_score shown_scores[shown_scores_most];
int32_t shown_score_count;

void reset_front_state()
{
    menu_page = menu_page_first;
    menu_cursor = 0;
    title_glow = 100;
    title_glow_rising = 1;
    title_glow_ticks = 0;
    intro_scroll = 0.0f;
    menu_backdrop = nullptr;
    for (shown_score &shown : shown_scores)
        shown = shown_score();
    shown_score_count = 0;
}
