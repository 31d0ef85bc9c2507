// SPDX-License-Identifier: MIT
// drive.cpp: writing the tick's command as the devices would, and entering levels through the game's own update.
#include "support/drive.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "game/tick.h"
#include "game/world/state.h"
#include "program/loop.h"
#include "recording/seek.h"

void hold(game_key k, bool held)
{
    hold_key(&command, k, held);
}

void release_all_keys()
{
    command.keys = 0;
    hold_escape(false);
}

void point_at(int x, int y)
{
    command.pointer_x = int16_t(x);
    command.pointer_y = int16_t(y);
}

void buttons(int b)
{
    command.buttons = uint8_t(b);
}

void hold_escape(bool held)
{
    // A held key reads non-zero, as the keyboard driver leaves it.
    key[KEY_ESC] = held ? static_cast<char>(0x80) : 0;
}

void play(int ticks)
{
    for (int t = 0; t < ticks; t++)
        update_tick();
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

void begin_level(int n)
{
    flags.screen_state = screen_game;
    world.level = n;
    world.level_start_pending = 1;
    update_tick();
}

void end_briefing()
{
    hold(game_key_space);
    update_tick();
    hold(game_key_space, false);
}

void enter_level(int n)
{
    begin_level(n);
    end_briefing();
}
