// SPDX-License-Identifier: MIT
// world_play.cpp: the game world's fixture: starting levels and running game ticks.
#include "support/world_play.h"

#include "game/base/flags.h"
#include "game/world/random.h"
#include "game/world/state.h"

void world_test::SetUp()
{
    headless_test::SetUp();
    flags.screen_state = screen_game;
}

void world_test::restart_generator()
{
    static const world_state fresh;
    world.generator_state = fresh.generator_state;
}

uint32_t world_test::random_state_after(int draws)
{
    restart_generator();
    for (int i = 0; i < draws; i++)
        draw_random();
    return world.generator_state;
}
