// SPDX-License-Identifier: MIT
// front_state.h: the intro's and the menu's globals.
#pragma once

#include <cstdint>

struct BITMAP;

extern int32_t menu_page;           // 1; nothing shows another page
extern int32_t menu_cursor;         // selected row, 0..2
extern int32_t title_glow;          // grey level of the intro prompt, 100..255; starts at 100
extern uint8_t title_glow_rising;   // 1 while title_glow climbs; starts at 1
extern int32_t title_glow_ticks;    // ticks since the last glow step, 0..2
extern float intro_scroll;          // offset of the scrolling intro text; falls 0.007 a tick
extern BITMAP *menu_backdrop;       // 100 x 100 gradient, painted once when the intro ends

void reset_front_state();
