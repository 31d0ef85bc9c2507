// SPDX-License-Identifier: MIT
// config.h: the configuration keys: full-screen or window, and the window's scale.
#pragma once

#include <string>

// Makes "config.ini" in the working directory the library's configuration
// file and reads [graphics] fullscreen: "1" (any case, and the default when
// the key or its value is missing) selects full-screen, anything else a window.
bool read_fullscreen_choice();

// Reads [graphics] scale from the configuration file read_fullscreen_choice
// made the library's: a whole number from 1, or auto (as read_scale_value
// takes them).  Without the key, or with an empty value, scale_from_config;
// with a value it cannot read, scale_from_config too, and *problem names it.
int read_scale_choice(std::string *problem);
