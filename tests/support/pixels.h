// SPDX-License-Identifier: MIT
// pixels.h: reading a drawn picture back in tests: colours in a rectangle, their centre, and texts.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

// A rectangle of picture pixels, corners included.
struct area {
    int x1, y1, x2, y2;
};

const area whole_picture = {0, 0, 319, 239};

// How many pixels of the rectangle have the colour.
int count_colour(BITMAP *bmp, area a, int colour);
inline bool colour_in(BITMAP *bmp, area a, int colour)
{
    return count_colour(bmp, a, colour) > 0;
}

// The mean position of the colour's pixels in the rectangle; false when there are none.
bool centre_of(BITMAP *bmp, area a, int colour, double *x, double *y);

// Left edges of a text in the built-in font that is centred on x, or ends at x.
int centred_left(const std::string &text, int x);
int right_aligned_left(const std::string &text, int x);

// Whether the pixels of `colour` in the rectangle are exactly those of `text`
// drawn in the built-in font with its left edge at (x, y).  Where `cover` is
// not -1, the text may lie under pixels of that colour (a copy drawn over it).
// At least one pixel of the colour must show.
::testing::AssertionResult shows_text(BITMAP *bmp, area a, int colour, const std::string &text,
                                      int x, int y, int cover = -1);
