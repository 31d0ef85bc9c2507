// SPDX-License-Identifier: MIT
// flags.h: the state the screens share: which screen runs, the latches, the picture.
#pragma once

#include <cstdint>

struct BITMAP;

// The screens, in the order a run shows them.
enum { screen_intro = 1, screen_menu = 2, screen_game = 3 };

// Each member declared once, with its start value; a snapshot copies them.
struct screen_flags {
    int64_t ticks_of_play = 0;   // updates on the game screen: the run's length
    int32_t screen_state = 0;    // 0 until start-up sets screen_intro
    uint8_t game_running = 1;    // "QUIT GAME" clears it
    uint8_t use_vsync = 1;       // 0 for a timedemo, which runs without the retrace wait

    // The mouse buttons as the latest update's command had them: exactly the
    // left button alone, exactly the right button alone.
    uint8_t left_button_down = 0;
    uint8_t right_button_down = 0;

    // Set by the menu when it acts on a key; cleared once UP, DOWN and ENTER are all up.
    uint8_t menu_key_latch = 0;
};
extern screen_flags flags;

extern BITMAP *back_buffer;   // 320 x 240, the picture every screen draws into
