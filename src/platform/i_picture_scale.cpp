// SPDX-License-Identifier: MIT
// i_picture_scale.cpp: one picture row widened straight into its first display line, then copied into the others.
#include "platform/i_picture_scale.h"

#include <allegro.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void copy_line(void *to, const void *from, size_t bytes, row_copy copy)
{
#if defined(__SSE2__)
    if (copy == row_copy_streaming && reinterpret_cast<uintptr_t>(to) % 16 == 0 &&
        bytes % 16 == 0) {
        __m128i *out = static_cast<__m128i *>(to);
        const __m128i *in = static_cast<const __m128i *>(from);
        for (size_t i = 0; i < bytes / 16; i++)
            _mm_stream_si128(out + i, _mm_loadu_si128(in + i));
        // Streaming stores are weakly ordered: the line is whole in memory
        // before the driver is told about it.
        _mm_sfence();
        return;
    }
#else
    (void)copy;
#endif
    std::memcpy(to, from, bytes);
}

// Each picture pixel n times across.  With n fixed at compile time (the
// common scales) the inner loop unrolls into n stores.
template <int fixed_n, typename pixel, typename convert>
void widen_row(const uint16_t *from, int w, int n, pixel *to, convert to_display)
{
    const int times = fixed_n ? fixed_n : n;
    for (int x = 0; x < w; x++) {
        const pixel p = to_display(from[x]);
        for (int k = 0; k < times; k++)
            *to++ = p;
    }
}

template <int fixed_n, typename pixel, typename convert>
void scale_rows(BITMAP *picture, BITMAP *display, int n, convert to_display, row_copy copy,
                line_access access, row_run rows)
{
    const size_t row_bytes = size_t(picture->w) * n * sizeof(pixel);
    auto line_at = [display, access](int y) {
        return access == lines_direct ? reinterpret_cast<uintptr_t>(display->line[y])
                                      : bmp_write_line(display, y);
    };
    if (access == lines_selected) {
        acquire_bitmap(display);
        bmp_select(display);
    }
    for (int y = rows.first; y < rows.end; y++) {
        const uint16_t *from = reinterpret_cast<const uint16_t *>(picture->line[y]);
        // Selecting a line tells a screen's driver that the one before
        // changed; the lines of every screen this runs on stay in memory,
        // so the row's first line is read again after the next is selected.
        pixel *first = reinterpret_cast<pixel *>(line_at(y * n));
        widen_row<fixed_n>(from, picture->w, n, first, to_display);
        for (int k = 1; k < n; k++)
            copy_line(reinterpret_cast<void *>(line_at(y * n + k)), first, row_bytes, copy);
    }
    if (access == lines_selected) {
        bmp_unwrite_line(display);
        release_bitmap(display);
    }
}

template <typename pixel, typename convert>
void scale_picture(BITMAP *picture, BITMAP *display, int n, convert to_display, row_copy copy,
                   line_access access, row_run rows)
{
    switch (n) {
    case 1:
        return scale_rows<1, pixel>(picture, display, n, to_display, copy, access, rows);
    case 2:
        return scale_rows<2, pixel>(picture, display, n, to_display, copy, access, rows);
    case 3:
        return scale_rows<3, pixel>(picture, display, n, to_display, copy, access, rows);
    case 4:
        return scale_rows<4, pixel>(picture, display, n, to_display, copy, access, rows);
    default:
        return scale_rows<0, pixel>(picture, display, n, to_display, copy, access, rows);
    }
}

}   // namespace

std::vector<row_run> i_take_changed_rows(BITMAP *picture, std::vector<uint16_t> *shown)
{
    const size_t w = size_t(picture->w);
    const bool first_picture = shown->size() != w * picture->h;
    shown->resize(w * picture->h);
    std::vector<row_run> runs;
    for (int y = 0; y < picture->h; y++) {
        uint16_t *was = shown->data() + w * y;
        if (!first_picture && std::memcmp(was, picture->line[y], w * 2) == 0)
            continue;
        std::memcpy(was, picture->line[y], w * 2);
        if (!runs.empty() && runs.back().end == y)
            runs.back().end = y + 1;
        else
            runs.push_back({y, y + 1});
    }
    return runs;
}

void i_scale_picture(BITMAP *picture, BITMAP *display, int scale, const uint32_t *colours,
                     row_copy copy, line_access access, row_run rows)
{
    if (colours)
        scale_picture<uint32_t>(
            picture, display, scale, [colours](uint16_t c) { return colours[c]; }, copy, access,
            rows);
    else
        scale_picture<uint16_t>(
            picture, display, scale, [](uint16_t c) { return c; }, copy, access, rows);
}
