// SPDX-License-Identifier: MIT
// archive_check.h: the image archive checked in a child process, then loaded from the very bytes checked.
#pragma once

#include <string>

struct DATAFILE;

// Reads the archive file at path once into sealed memory, and has a child
// process load those bytes with the library's own loader, as the game will,
// within 256 MB and 1 s: the loader trusts every count and size it reads, so
// on a damaged file it crashes, fails or runs away, and only the child pays.
// The child also makes sure the file holds every byte its framing declares
// (the loader reads a cut file's missing end as bytes of -1).  Returns ""
// when the archive holds entries 0..19 with a 16-bit bitmap in every drawn
// one, else what is wrong, in words for the player ("entry 17 is a DATA
// object, not a bitmap", ...).  It forks: run it while the program is one
// thread, before the library starts.
std::string check_archive(const char *path);

// Loads the very bytes check_archive passed (after the display mode is set,
// so the pictures come in its pixel format), then lets them go.  The trial
// ran under the game's own limit on address space and measured what the
// load takes; a load that would no longer fit under that limit now is not
// begun.  Null when no archive passed or the load failed, and *problem (if
// given) says why.
DATAFILE *load_checked_archive(std::string *problem = nullptr);
