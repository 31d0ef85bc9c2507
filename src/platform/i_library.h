// SPDX-License-Identifier: MIT
// i_library.h: the platform edge for bringing up the library: the display's first answer, then its start, in the order the game needs.
#pragma once

#include <string>

// Seconds the X display has to answer at start-up.
enum { display_answer_seconds = 5 };

// Whether the X display answers a connection within display_answer_seconds:
// "" if it answers or refuses (the library then reports a refusal), else the
// message for the player.  From the first connection on, a display that
// goes away ends the game in one line (i_watch_the_display).
std::string i_check_display_answers();

// Starts the library with its keyboard and mouse at 16-bit colour: the
// window's name and icon set first, the end signals held back while the
// library starts its thread and then taken over, the close button joined,
// the library's background thread held (the loop takes the X events), the
// key presses noted.  "" or the message for the player.
std::string i_start_library();
