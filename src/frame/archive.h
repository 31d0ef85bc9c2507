// SPDX-License-Identifier: MIT
// archive.h: the image archive's entry numbers, and its check and load.
#pragma once

#include <string>

struct BITMAP;
struct DATAFILE;

// Pictures are named by their position in "images.dat".
enum {
    image_intro = 0,          // intro picture, drifting right
    image_round = 1,          // one round of ammunition (HUD)
    image_pistol = 2,         // pistol icon (HUD)
    image_arm_recoil = 3,     // arm with pistol, kicked back; pivot (1, 2)
    image_edge_strip = 4,     // edge of a wall or floor tile, 4 x 32
    image_corner_strip = 5,   // edge of a corner tile, 4 x 32
    image_arm = 6,            // arm with pistol; pivot (1, 2)
    image_legs_walk_0 = 7,    // legs, walking frames 0..5 are entries 7..12
    image_legs_walk_5 = 12,
    image_legs_stand = 13,
    image_unused_14 = 14,   // 14..16 are never drawn
    image_unused_16 = 16,
    image_enemy = 17,
    image_menu = 18,      // menu picture, over the backdrop
    image_body = 19,      // player's upper body
    image_entries = 20,   // the archive holds at least this many
};

// Entry n's bitmap in the loaded archive.
BITMAP *image(int entry);

// Whether the game draws entry n (0..13 and 17..19): those must be bitmaps.
bool is_drawn_entry(int entry);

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
// so the pictures come in its pixel format), then lets them go.  Null when
// no archive passed.
DATAFILE *load_checked_archive();
