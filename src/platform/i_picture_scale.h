// SPDX-License-Identifier: MIT
// i_picture_scale.h: the 16-bit picture converted and scaled in one pass into a display bitmap's own lines.
#pragma once

#include <cstdint>
#include <vector>

struct BITMAP;

// How the copies of a display row are written: through the cache, or with
// streaming stores, which skip reading each destination line into the cache
// before it is overwritten.  The display takes the cached copies at every
// scale: in the show_frame benchmark (PERFORMANCE.md), which keeps both to
// judge them again, the streaming ones were never faster beyond the noise
// but for a cold frame at scale 1, and up to 1.7 times slower warm.
enum row_copy { row_copy_cached, row_copy_streaming };

// How the display's lines are reached: through its line pointers (a memory
// bitmap, or a screen whose driver is told of the whole frame afterwards), or
// each selected with bmp_write_line, through which a screen's driver learns
// of every line that changed.
enum line_access { lines_direct, lines_selected };

// Picture rows first to end - 1.
struct row_run {
    int first, end;
};

// The runs of rows of the 16-bit picture that differ from shown, a copy of
// the picture last put on a display (empty before the first: every row
// differs), which takes them: the display's lines of the other rows already
// show what they would be given.
std::vector<row_run> i_take_changed_rows(BITMAP *picture, std::vector<uint16_t> *shown);

// Puts each pixel of the 16-bit picture's rows in rows scale x scale times
// into display (which is scale times the picture's size): a 32-bit display
// takes each pixel's colour from colours (65536 entries), a 16-bit one
// (colours null) the pixel as it is.  Each picture row is widened straight
// into the first of its display lines, which is then copied into the others.
void i_scale_picture(BITMAP *picture, BITMAP *display, int scale, const uint32_t *colours,
                     row_copy copy, line_access access, row_run rows);
