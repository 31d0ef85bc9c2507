// SPDX-License-Identifier: MIT
// pixel_runs.h: runs and rectangles of one colour written straight into a 16-bit memory bitmap, cut to its clip, as the library's rectfill sets them.
#pragma once

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

inline uint16_t *line_of(BITMAP *target, int y)
{
    return reinterpret_cast<uint16_t *>(target->line[y]);
}

// count pixels from `to` on.  Eight or four a store, the last store ending
// at the run's end over pixels already set, so that no odd pixels are left;
// a run of two or three is its first and last two.
inline void fill_pixels(uint16_t *to, int count, uint16_t colour)
{
    const uint64_t four = colour * 0x0001000100010001ull;
    if (count >= 8) {
        const uint64_t eight[2] = {four, four};
        uint16_t *const last = to + count - 8;
        for (; to < last; to += 8)
            std::memcpy(to, eight, sizeof eight);
        std::memcpy(last, eight, sizeof eight);
    } else if (count >= 4) {
        std::memcpy(to, &four, sizeof four);
        std::memcpy(to + count - 4, &four, sizeof four);
    } else if (count >= 2) {
        const uint32_t two = uint32_t(four);
        std::memcpy(to, &two, sizeof two);
        std::memcpy(to + count - 2, &two, sizeof two);
    } else if (count == 1) {
        *to = colour;
    }
}

// Row y from x0 to x1, both included, cut to the clip.
inline void fill_run(BITMAP *target, int y, int x0, int x1, uint16_t colour)
{
    if (y < target->ct || y >= target->cb)
        return;
    x0 = std::max(x0, target->cl);
    x1 = std::min(x1, target->cr - 1);
    if (x0 <= x1)
        fill_pixels(line_of(target, y) + x0, x1 - x0 + 1, colour);
}

// The rectangle from (x0, y0) to (x1, y1), corners included, cut to the clip.
inline void fill_rectangle(BITMAP *target, int x0, int y0, int x1, int y1, uint16_t colour)
{
    for (int y = std::max(y0, target->ct), bottom = std::min(y1, target->cb - 1); y <= bottom; y++)
        fill_run(target, y, x0, x1, colour);
}
