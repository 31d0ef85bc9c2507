// SPDX-License-Identifier: MIT
// config.cpp: reading the display choice from "config.ini".
#include "frame/config.h"

#include <allegro.h>

bool read_fullscreen_choice()
{
    set_config_file("config.ini");
    // The library hands back the default for an empty value too.
    return ustricmp(get_config_string("graphics", "fullscreen", "1"), "1") == 0;
}
