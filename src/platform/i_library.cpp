// SPDX-License-Identifier: MIT
// i_library.cpp: the library started with the window's name, the signals, the desktop, the keyboard and the mouse, each in its turn.
#include "platform/i_library.h"

#include <allegro.h>

#include <cstdlib>
#include <string>

#include "platform/i_desktop.h"
#include "platform/i_display_events.h"
#include "platform/i_process.h"
#include "platform/i_signal.h"

// The library says nothing when no X display answers, the usual reason.
static std::string library_failure()
{
    if (allegro_error[0])
        return allegro_error;
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no X display (DISPLAY is not set)";
    return std::string("no usable X display at DISPLAY=") + display;
}

std::string i_start_library()
{
    i_name_the_window();
    const std::string held = i_hold_end_signals();
    if (!held.empty())
        return held;
    if (allegro_init() != 0)
        return std::string("cannot start the Allegro library: ") + library_failure();
    i_take_over_end_signals();
    i_join_the_desktop();
    // The game's ticks and retraces come from the monotonic clock, and
    // nothing the game uses needs the library's timer, whose thread would
    // wake dozens of times a second: it is not installed.
    i_hold_library_thread();
    install_keyboard();
    // The keyboard made the player's locale the program's; numbers stay plain.
    i_keep_numbers_plain();
    install_mouse();
    set_color_depth(16);
    return "";
}
