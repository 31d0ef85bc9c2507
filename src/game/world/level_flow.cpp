// SPDX-License-Identifier: MIT
// level_flow.cpp: the level's gates and clock.
#include "game/world/level_flow.h"

#include <cstdint>
#include <limits>

#include "game/base/tick_command.h"
#include "game/world/state.h"

bool update_level_flow(const tick_command &command)
{
    // The briefing holds play until SPACE; the tick that ends it plays nothing.
    if (world.briefing_active == 1) {
        if (key_held(command, game_key_space))
            world.briefing_active = 0;
        return false;
    }

    // A cleared level holds until ENTER.  Past the last level the world stays
    // cleared, so ENTER held raises the level on every tick; it stops at the
    // largest number rather than run over.
    if (world.enemies_left == 0) {
        if (key_held(command, game_key_enter)) {
            if (world.level < std::numeric_limits<int32_t>::max())
                world.level = world.level + 1;
            world.level_start_pending = 1;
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
    if (world.clock_millis != 0) {
        world.clock_millis = world.clock_millis - 1;
    } else if (world.clock_seconds != 0) {
        world.clock_seconds = world.clock_seconds - 1;
        world.clock_millis = 1000;
    } else if (world.clock_minutes != 0) {
        world.clock_minutes = world.clock_minutes - 1;
        world.clock_seconds = 59;
        world.clock_millis = 1000;
    }
}
