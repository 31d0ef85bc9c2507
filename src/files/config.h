// SPDX-License-Identifier: MIT
// config.h: finding config.ini and its keys: full-screen or window, and the window's scale.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// --scale N gives N; --scale auto gives scale_auto; without it the configuration decides.
enum { scale_from_config = 0, scale_auto = -1, scale_largest_asked = 64 };

// Reads a scale as the command line and the configuration write it: "auto"
// (any case) or a whole number from 1 to scale_largest_asked, nothing else.
bool read_scale_value(const char *text, int *scale);

// Makes the first of places that is there the library's configuration file
// and returns it.  One that is there but cannot be read (a folder, no
// permission) is passed over with one line on err.  When none is,
// "config.ini" is made the configuration file all the same (the library
// then reads it as empty) and "" is returned.
std::string use_config_file(const std::vector<std::string> &places, std::FILE *err);

// Makes the first config.ini of config_file_places() the library's
// configuration file and reads [graphics] fullscreen: "1" (any case, and the
// default when the key or its value is missing) selects full-screen,
// anything else a window.
bool read_fullscreen_choice();

// Reads [graphics] scale from the configuration file read_fullscreen_choice
// made the library's: a whole number from 1, or auto (as read_scale_value
// takes them).  Without the key, or with an empty value, scale_from_config;
// with a value it cannot read, scale_from_config too, and *problem names it.
int read_scale_choice(std::string *problem);
