// SPDX-License-Identifier: MIT
// frame_state.cpp: the program frame's globals and their start values.
#include "frame/frame_state.h"

// Defines the storage the frame's code shares; the plain globals start zeroed, so game_running and
// use_vsync hold 0, not 1, until reset_frame_state runs.
std::atomic<int32_t> tick_counter{0};

int32_t screen_state;
uint8_t game_running;
uint8_t use_vsync;

BITMAP *back_buffer;
DATAFILE *images;

uint8_t left_button_down;
uint8_t right_button_down;
uint8_t menu_key_latch;

std::atomic<int> quit_request{0};
// With a hidden lock inside the atomic, a handler interrupting its holder could wait forever.
static_assert(std::atomic<int>::is_always_lock_free, "quit_request is set from signal handlers");

void reset_frame_state()
{
    tick_counter.store(0);
    screen_state = 0;
    game_running = 1;
    use_vsync = 1;
    // Only the pointers are dropped, so whatever they own must be released before this.
    back_buffer = nullptr;
    images = nullptr;
    left_button_down = 0;
    right_button_down = 0;
    menu_key_latch = 0;
    quit_request.store(0);
}
