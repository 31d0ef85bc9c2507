// SPDX-License-Identifier: MIT
// pixels.cpp: reading a drawn picture back in tests.
#include "support/pixels.h"

// Both corners count, so equal corners cover one pixel and x2 below x1 covers none; getpixel gives
// -1 outside the bitmap, which matches no makecol colour.
int count_colour(BITMAP *bmp, area a, int colour)
{
    int n = 0;
    for (int y = a.y1; y <= a.y2; y++)
        for (int x = a.x1; x <= a.x2; x++)
            if (getpixel(bmp, x, y) == colour)
                n++;
    return n;
}

bool centre_of(BITMAP *bmp, area a, int colour, double *cx, double *cy)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = a.y1; y <= a.y2; y++)
        for (int x = a.x1; x <= a.x2; x++)
            if (getpixel(bmp, x, y) == colour) {
                sx += x;
                sy += y;
                n++;
            }
    // Leaves *cx and *cy as they were and avoids 0 / 0; otherwise columns 10 and 11 alone average
    // to 10.5.
    if (n == 0)
        return false;
    *cx = sx / n;
    *cy = sy / n;
    return true;
}

int centred_left(const std::string &text, int x)
{
    // Two characters of 8 pixels centred on 160 start at 160 - 16 / 2 = 152.
    return x - text_length(font, text.c_str()) / 2;
}

int right_aligned_left(const std::string &text, int x)
{
    // x is one past the text's cells: 24 pixels ending at 100 fill columns 76 to 99.
    return x - text_length(font, text.c_str());
}

::testing::AssertionResult shows_text(BITMAP *bmp, area a, int colour, const std::string &text,
                                      int x, int y, int cover)
{
    // The expected picture: the text alone, drawn the same way into a scratch
    // bitmap of the same size.
    BITMAP *expected = create_bitmap(bmp->w, bmp->h);
    // White on black serves only as a mask, so the comparison works whatever `colour` is.
    const int ink = makecol(255, 255, 255);
    clear_to_color(expected, makecol(0, 0, 0));
    textout_ex(expected, font, text.c_str(), x, y, ink, -1);

    std::string fault;
    int seen = 0;
    // An empty `fault` keeps both loops going, so the message names the first mismatch in row
    // order and the scratch bitmap is still freed below.
    for (int py = a.y1; py <= a.y2 && fault.empty(); py++)
        for (int px = a.x1; px <= a.x2 && fault.empty(); px++) {
            const bool wanted = getpixel(expected, px, py) == ink;
            const int got = getpixel(bmp, px, py);
            if (got == colour)
                seen++;
            if (wanted && got != colour && !(cover != -1 && got == cover))
                fault = "missing at (" + std::to_string(px) + ", " + std::to_string(py) + ")";
            else if (!wanted && got == colour)
                fault = "a stray pixel at (" + std::to_string(px) + ", " + std::to_string(py) + ")";
        }
    destroy_bitmap(expected);
    // Without this, a text wholly under `cover`, or lying outside the rectangle, would pass.
    if (fault.empty() && seen == 0)
        fault = "no pixel of the colour shows";
    if (!fault.empty())
        return ::testing::AssertionFailure()
               << "\"" << text << "\" at (" << x << ", " << y << "): " << fault;
    return ::testing::AssertionSuccess();
}
