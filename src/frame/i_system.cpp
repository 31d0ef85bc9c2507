// SPDX-License-Identifier: MIT
// i_system.cpp: the tick callback on the library's timer thread, and the rest between passes.
#include "frame/i_system.h"

#include <allegro.h>

#include "frame/frame_state.h"

static bool ticks_started = false;

void tick_handler()
{
    tick_counter.fetch_add(1);
}
END_OF_FUNCTION(tick_handler)

void start_ticks()
{
    LOCK_FUNCTION(tick_handler);
    install_int(tick_handler, 1);
    ticks_started = true;
}

void rest_between_passes()
{
    if (ticks_started)
        rest(5);
}
