// SPDX-License-Identifier: MIT
// archive_contents.h: what an image archive holds: its framing walked byte by byte, its loaded entries judged.
#pragma once

#include <string>

struct DATAFILE;

// Whether the file at path holds every byte its archive's framing declares,
// walked with the library's own reading and unpacking: "" or what is wrong
// ("ends in the middle of entry 19", "is not an Allegro datafile").
std::string check_framing(const char *path);

// What the game needs of a loaded archive: entries 0..19, a 16-bit bitmap
// wherever it draws.  "" or what is wrong ("entry 17 is a SAMP object, not a
// bitmap").
std::string judge_entries(const DATAFILE *data);
