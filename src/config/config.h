// SPDX-License-Identifier: MIT
// config.h: config.ini read key by key from its places, and the game's keys: full-screen or window, and the window's scale.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// --scale N gives N; --scale auto gives scale_auto; without it the configuration decides.
enum { scale_from_config = 0, scale_auto = -1, scale_largest_asked = 64 };

// Reads a scale as the command line and the configuration write it: "auto"
// (any case) or a whole number from 1 to scale_largest_asked, nothing else.
bool read_scale_value(const char *text, int *scale);

// Reads the config.ini files of places key by key and hands the library
// the merged keys as its configuration, the library's own settings among
// them: a key that the first file read does not give is taken from the
// next.  The first place is the working folder's, where any program's
// config.ini may stand: it is read only when it has a [graphics] section.
// What is passed over (something that is not a small regular file, one
// that cannot be read, another program's file) is said in one line on err.
// Returns the files read, in their order.
std::vector<std::string> use_config_files(const std::vector<std::string> &places, std::FILE *err);

// use_config_files over config_file_places(), with its lines on stderr.
void read_config_files();

// [graphics] fullscreen of the configuration use_config_files made: "1"
// selects full-screen, and so does no value at all; any other value a
// window.  A value that is neither 0 nor 1 is named in *problem.
bool read_fullscreen_choice(std::string *problem);

// [graphics] scale of the same configuration: a whole number from 1, or
// auto (as read_scale_value takes them).  Without the key,
// scale_from_config; with a value it cannot read, scale_from_config too,
// and *problem names it.
int read_scale_choice(std::string *problem);

// A value as it may go into a message: only the start of a long value
// (the message's say() shows its control bytes as \xNN).
std::string shown(const char *text);

// The file a key of the configuration came from, as messages name it:
// "config.ini" when no file read by use_config_files gave it.
std::string config_file_of(const char *section, const char *name);
