// SPDX-License-Identifier: MIT
// world_play.h: a fixture for the game world's tests: levels started and played through the game screen.
#pragma once

#include <cstdint>

#include "support/headless.h"

// Ticks go through the game's one tick on the game screen (support/drive.h),
// so the level start, the gates, the end-of-update button latches and the
// per-tick order are the game's own.
class world_test : public headless_test {
protected:
    void SetUp() override;

    // The generator back at its program-start state, as a fresh world holds it.
    static void restart_generator();

    // The generator's state after n draws from program start.  It restarts
    // the generator, so note the state under test before calling it.
    static uint32_t random_state_after(int draws);
};
