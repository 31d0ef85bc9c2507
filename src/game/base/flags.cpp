// SPDX-License-Identifier: MIT
// flags.cpp: the shared flags, the picture and the end asked for from outside.
#include "game/base/flags.h"

screen_flags flags;

BITMAP *back_buffer;

std::atomic<int> quit_request{0};
static_assert(std::atomic<int>::is_always_lock_free, "quit_request is set from signal handlers");
