// SPDX-License-Identifier: MIT
// config.cpp: reading the display choice and the window's scale from "config.ini".
#include "frame/config.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>

#include "frame/options.h"

bool read_fullscreen_choice()
{
    set_config_file("config.ini");
    // The library hands back the default for an empty value too.
    return ustricmp(get_config_string("graphics", "fullscreen", "1"), "1") == 0;
}

int read_scale_choice(std::string *problem)
{
    const char *text = get_config_string("graphics", "scale", "");
    int scale = scale_from_config;
    if (*text && !read_scale_value(text, &scale)) {
        // Only the start of a long value goes into the message, and only
        // printable bytes reach the terminal.
        std::string value(text, std::min<size_t>(std::strlen(text), 40));
        for (char &c : value)
            if (c < ' ' || c > '~')
                c = '?';
        *problem = "config.ini: [graphics] scale = " + value +
                   " is neither a whole number from 1 to " + std::to_string(scale_largest_asked) +
                   " nor auto, and is left aside";
        return scale_from_config;
    }
    return scale;
}
