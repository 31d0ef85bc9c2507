// SPDX-License-Identifier: MIT
// i_library.h: the platform edge for bringing up the library: its start, in the order the game needs.
#pragma once

#include <string>

// Starts the library with its keyboard and mouse at 16-bit colour: the
// window's name and icon set first, the end signals held back while the
// library starts its thread and then taken over, the close button joined,
// the library's background thread held (the loop takes the X events).
// "" or the message for the player.
std::string i_start_library();
