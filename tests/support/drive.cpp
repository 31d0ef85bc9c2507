// SPDX-License-Identifier: MIT
// drive.cpp: the command a test holds, played tick by tick through the game's one tick, and levels entered the same way.
#include "support/drive.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "game/world/state.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "recording/seek.h"

namespace {

tick_command held;

}   // namespace

const tick_command &held_command()
{
    return held;
}

void hold(game_key k, bool down)
{
    hold_key(&held, k, down);
}

void release_all_keys()
{
    held.keys = 0;
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
}

void point_at(int x, int y)
{
    held.pointer_x = int16_t(x);
    held.pointer_y = int16_t(y);
}

void buttons(int b)
{
    held.buttons = uint8_t(b);
}

void hold_device_key(int scancode, bool down)
{
    // A held key reads non-zero, as the keyboard driver leaves it.
    key[scancode] = down ? static_cast<char>(0x80) : 0;
}

void play(int ticks)
{
    for (int t = 0; t < ticks; t++)
        play_tick(held);
}

void run_ticks(int n)
{
    for (int t = 0; t < n; t++)
        run_tick();
}

void make_every_snapshot()
{
    while (!index_done())
        index_ahead(1000000);
}

void finish_seek()
{
    while (seek_going())
        step_seek(1000000);
}

void begin_level(int n)
{
    flags.screen_state = screen_game;
    world.level = n;
    world.level_start_pending = 1;
    play(1);
}

void end_briefing()
{
    hold(game_key_space);
    play(1);
    hold(game_key_space, false);
}

void enter_level(int n)
{
    begin_level(n);
    end_briefing();
}
