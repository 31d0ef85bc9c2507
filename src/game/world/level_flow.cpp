// SPDX-License-Identifier: MIT
// level_flow.cpp: the level's gates and clock.
#include "game/world/level_flow.h"

#include <cstdint>
#include <limits>

#include "game/base/tick_command.h"
#include "game/world/state.h"

bool update_level_flow()
{
    // The briefing holds play until SPACE; the tick that ends it plays nothing.
    if (briefing_active == 1) {
        if (key_held(game_key_space))
            briefing_active = 0;
        return false;
    }

    // A cleared level holds until ENTER.  Past the last level the world stays
    // cleared, so ENTER held raises the level on every tick; it stops at the
    // largest number rather than run over.
    if (enemies_left == 0) {
        if (key_held(game_key_enter)) {
            if (level < std::numeric_limits<int32_t>::max())
                level = level + 1;
            level_start_pending = 1;
        }
        return false;
    }

    // The clock runs out without consequence; only the last enemy ends a level.
    tick_level_clock();
    return true;
}

void tick_level_clock()
{
    // Each second lasts 1001 ticks: the reload to 1000 and the count down to 0.
    if (clock_millis != 0) {
        clock_millis = clock_millis - 1;
    } else if (clock_seconds != 0) {
        clock_seconds = clock_seconds - 1;
        clock_millis = 1000;
    } else if (clock_minutes != 0) {
        clock_minutes = clock_minutes - 1;
        clock_seconds = 59;
        clock_millis = 1000;
    }
}
