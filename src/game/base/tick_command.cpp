// SPDX-License-Identifier: MIT
// tick_command.cpp: comparing commands, and a key held or let go in one.
#include "game/base/tick_command.h"

bool operator==(const tick_command &a, const tick_command &b)
{
    return a.keys == b.keys && a.pointer_x == b.pointer_x && a.pointer_y == b.pointer_y &&
           a.buttons == b.buttons;
}

void hold_key(tick_command *c, game_key k, bool held)
{
    if (held)
        c->keys = uint16_t(c->keys | (1u << k));
    else
        c->keys = uint16_t(c->keys & ~(1u << k));
}
