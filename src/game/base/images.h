// SPDX-License-Identifier: MIT
// images.h: the image archive in memory: its pictures by entry number.
#pragma once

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

// The archive start-up loaded, addressed by entry number.
extern DATAFILE *images;

// Entry n's bitmap in the loaded archive.
BITMAP *image(int entry);

// Whether the game draws entry n (0..13 and 17..19): those must be bitmaps.
bool is_drawn_entry(int entry);
