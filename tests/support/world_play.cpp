// SPDX-License-Identifier: MIT
// world_play.cpp: the game world's fixture: starting levels and running game ticks.
#include "support/world_play.h"

#include "frame/frame_state.h"
#include "frame/loop.h"
#include "world/random.h"
#include "world/state.h"

void world_test::SetUp()
{
    headless_test::SetUp();
    screen_state = screen_game;
}

void world_test::begin_level(int n)
{
    level = n;
    level_start_pending = 1;
    update_tick();
}

void world_test::end_briefing()
{
    hold(KEY_SPACE);
    update_tick();
    hold(KEY_SPACE, false);
}

void world_test::enter_level(int n)
{
    begin_level(n);
    end_briefing();
}

void world_test::play(int ticks)
{
    for (int t = 0; t < ticks; t++)
        update_tick();
}

uint32_t world_test::random_state_after(int draws)
{
    reset_random();
    for (int i = 0; i < draws; i++)
        draw_random();
    return random_state();
}
