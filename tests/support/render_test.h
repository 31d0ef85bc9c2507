// SPDX-License-Identifier: MIT
// render_test.h: the fixture of the drawing tests: the test archive, a cleared picture, and its colours.
#pragma once

#include "support/headless.h"
#include "support/pixels.h"

#include "game/base/flags.h"

// The colours of the test archive's pictures (tests/assets/images), each
// picture in its own, so that a pixel check tells which one lies where.
struct test_art_colours {
    int round_left, round_right;                 // entry 1, 2 x 5: left and right column
    int pistol_left, pistol_rest;                // entry 2, 6 x 3
    int arm_marker;                              // entries 3 and 6: their pixel (1, 2)
    int recoil_shaft, recoil_tip;                // entry 3, 30 x 5, tip at (28..29, 2)
    int arm_shaft, arm_tip;                      // entry 6, the same shape
    int arm_fin;                                 // entries 3 and 6: (20..21, 0), above the shaft
    int edge_end, edge_inner, edge_rest;         // entry 4, 4 x 32: top row, left column, rest
    int corner_end, corner_inner, corner_rest;   // entry 5, the same shape
    int legs_left;                               // entries 7..13, 8 x 6: left column
    int legs[7];                                 // their other columns, entries 7..13
    int enemy_left, enemy_rest;                  // entry 17, 5 x 7
    int body_left, body_rest;                    // entry 19, 4 x 4
};

class render_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        make_bitmaps();
        load_archive(KRELLWICK_TEST_ARCHIVE);
        art = {makecol(248, 248, 0),
               makecol(0, 248, 248),
               makecol(0, 0, 248),
               makecol(0, 128, 0),
               makecol(248, 0, 128),
               makecol(128, 0, 0),
               makecol(248, 128, 0),
               makecol(0, 128, 128),
               makecol(0, 128, 248),
               makecol(128, 248, 0),
               makecol(128, 0, 128),
               makecol(248, 192, 0),
               makecol(192, 192, 192),
               makecol(64, 0, 128),
               makecol(192, 248, 192),
               makecol(248, 248, 128),
               makecol(192, 0, 96),
               {makecol(248, 0, 0), makecol(0, 248, 0), makecol(160, 0, 248), makecol(248, 160, 0),
                makecol(0, 160, 160), makecol(160, 160, 0), makecol(248, 248, 192)},
               makecol(96, 192, 0),
               makecol(48, 96, 0),
               makecol(96, 0, 192),
               makecol(192, 96, 0)};
        backdrop = makecol(73, 73, 37);
        clear_to_color(back_buffer, backdrop);
    }

    test_art_colours art;
    int backdrop;   // what the picture holds before the drawing under test
};
