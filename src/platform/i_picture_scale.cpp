// SPDX-License-Identifier: MIT
// i_picture_scale.cpp: one picture row widened once into a small buffer, then copied into its display lines.
#include "platform/i_picture_scale.h"

#include <allegro.h>

#include <cstring>
#include <vector>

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

template <typename pixel, typename convert>
void scale_rows(BITMAP *picture, BITMAP *display, int n, convert to_display, row_copy copy)
{
    static std::vector<pixel> row;
    row.resize(size_t(picture->w) * n);
    const size_t row_bytes = row.size() * sizeof(pixel);

    acquire_bitmap(display);
    bmp_select(display);
    for (int y = 0; y < picture->h; y++) {
        const uint16_t *from = reinterpret_cast<const uint16_t *>(picture->line[y]);
        pixel *to = row.data();
        for (int x = 0; x < picture->w; x++) {
            const pixel p = to_display(from[x]);
            for (int k = 0; k < n; k++)
                *to++ = p;
        }
        for (int k = 0; k < n; k++) {
            // Selecting a line tells a screen's driver that the one before changed.
            const uintptr_t line = bmp_write_line(display, y * n + k);
            copy_line(reinterpret_cast<void *>(line), row.data(), row_bytes, copy);
        }
    }
    bmp_unwrite_line(display);
    release_bitmap(display);
}

}   // namespace

void i_scale_picture(BITMAP *picture, BITMAP *display, int scale, const uint32_t *colours,
                     row_copy copy)
{
    if (colours)
        scale_rows<uint32_t>(
            picture, display, scale, [colours](uint16_t c) { return colours[c]; }, copy);
    else
        scale_rows<uint16_t>(
            picture, display, scale, [](uint16_t c) { return c; }, copy);
}
