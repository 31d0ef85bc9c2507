// SPDX-License-Identifier: MIT
// tick_command.h: the one input of a tick: the game's keys held, the pointer in picture coordinates, the mouse buttons.
//
// It is built once, before each update, from what the devices report or
// taken from a recording (tests build their own), and handed to the update
// and to the drawers that show input; the intro, the menu, the world and the
// drawers read nothing else of the player's input.  So an update sees the
// same input from its first test to its last, a recording holds exactly what
// the updates read, and a new source of input only has to build it.
#pragma once

#include <cstdint>

// The keys the game reads, by the key the design gives each.  ESC is not
// among them: it ends the loop at a pass's head and never reaches an update.
// The order is the recording format's, so it never changes.
enum game_key {
    game_key_space,   // leaves the intro, ends a briefing, jumps
    game_key_enter,   // takes a menu row, leaves a cleared level
    game_key_up,
    game_key_down,
    game_key_a,    // walks left
    game_key_d,    // walks right
    game_key_r,    // asks for a reload
    game_key_m,    // makes every enemy on the ground jump
    game_key_f1,   // shows the tile grid and the camera's cell
    game_key_count
};

struct tick_command {
    uint16_t keys = 0;       // bit k: game key k held
    int16_t pointer_x = 0;   // 0..319
    int16_t pointer_y = 0;   // 0..239
    uint8_t buttons = 0;     // as mouse_b: bit 0 the left button, 1 the right, 2 the middle
};
bool operator==(const tick_command &a, const tick_command &b);
inline bool operator!=(const tick_command &a, const tick_command &b)
{
    return !(a == b);
}

inline bool key_held(const tick_command &c, game_key k)
{
    return (c.keys & (1u << k)) != 0;
}

// Holds or lets go of one key in a command.
void hold_key(tick_command *c, game_key k, bool held);
