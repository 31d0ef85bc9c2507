// SPDX-License-Identifier: MIT
// flags.h: the state the screens share: which screen runs, the latches, the picture.
#pragma once

#include <cstdint>

struct BITMAP;

// The picture every screen draws into, in its own pixels.
enum { picture_w = 320, picture_h = 240 };

// The screens, in the order a run shows them.
enum { screen_intro = 1, screen_menu = 2, screen_game = 3 };

extern int32_t screen_state;   // 0 until start-up sets screen_intro
extern uint8_t game_running;   // 1; "QUIT GAME" clears it
extern uint8_t use_vsync;      // 1; 0 for a timedemo, which runs without the retrace wait

extern BITMAP *back_buffer;   // 320 x 240, the picture every screen draws into

// The mouse buttons as the latest update's command had them: exactly the
// left button alone, exactly the right button alone.
extern uint8_t left_button_down;
extern uint8_t right_button_down;

// Set by the menu when it acts on a key; cleared once UP, DOWN and ENTER are all up.
extern uint8_t menu_key_latch;

// Puts every flag back to its start value (the picture to null; nothing is
// freed).  Runs at program start and in tests.
void reset_flags();
