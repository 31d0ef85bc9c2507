// SPDX-License-Identifier: MIT
// flags.cpp: the shared flags and their start values.
#include "game/base/flags.h"

int32_t screen_state;
uint8_t game_running;
uint8_t use_vsync;

BITMAP *back_buffer;

uint8_t left_button_down;
uint8_t right_button_down;
uint8_t menu_key_latch;

void reset_flags()
{
    screen_state = 0;
    game_running = 1;
    use_vsync = 1;
    back_buffer = nullptr;
    left_button_down = 0;
    right_button_down = 0;
    menu_key_latch = 0;
}
