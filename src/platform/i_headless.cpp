// SPDX-License-Identifier: MIT
// i_headless.cpp: the library started with its null system, for the game played without a display.
#include "platform/i_headless.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

std::string i_start_headless_library()
{
    // Started already (a child of a program that runs it): it serves as it is.
    if (system_driver)
        return "";
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return std::string("cannot start the Allegro library: ") + allegro_error;
    set_color_depth(16);
    return "";
}
