// SPDX-License-Identifier: MIT
// frame_state.h: the program frame's globals: ticks, screen, latches, the back buffer and the archive.
#pragma once

#include <atomic>
#include <cstdint>

struct BITMAP;
struct DATAFILE;

// The screens, in the order a run shows them.
enum { screen_intro = 1, screen_menu = 2, screen_game = 3 };

// 1 ms ticks counted by the timer thread and not yet taken by an update.
// The only datum the two threads share.
extern std::atomic<int32_t> tick_counter;

extern int32_t screen_state;   // 0 until start-up sets screen_intro
extern uint8_t game_running;   // 1; "QUIT GAME" clears it
extern uint8_t use_vsync;      // 1; nothing changes it

extern BITMAP *back_buffer;   // 320 x 240, the picture every screen draws into
extern DATAFILE *images;      // "images.dat", addressed by entry number

// Mouse buttons as they were at the end of the latest update: exactly the
// left button alone, exactly the right button alone.
extern uint8_t left_button_down;
extern uint8_t right_button_down;

// Set by the menu when it acts on a key; cleared once UP, DOWN and ENTER are all up.
extern uint8_t menu_key_latch;

// An end asked for from outside the game, as ESC asks it from inside: 0 for
// none, quit_by_close for the window's close button, else the number of the
// signal that asked.  Written from the library's threads and from signal
// handlers, so it is a lock-free atomic.
enum { quit_by_close = -1 };
extern std::atomic<int> quit_request;

// Puts every frame variable back to its start value (the bitmaps and the
// archive to null; nothing is freed).  Runs at program start and in tests.
void reset_frame_state();
