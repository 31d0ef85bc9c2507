// SPDX-License-Identifier: MIT
// i_picture_scale.h: the 16-bit picture converted and scaled in one pass into a display bitmap, through the library's line access.
#pragma once

#include <cstdint>

struct BITMAP;

// How the copies of a display row are written: through the cache, or with
// streaming stores, which skip reading each destination line into the cache
// before it is overwritten.  The display takes the cached copies at every
// scale: in the show_frame benchmark (PERFORMANCE.md), which keeps both to
// judge them again, the streaming ones were never faster beyond the noise
// but for a cold frame at scale 1, and up to 1.7 times slower warm.
enum row_copy { row_copy_cached, row_copy_streaming };

// Puts each pixel of the 16-bit picture scale x scale times into display
// (which is scale times the picture's size): a 32-bit display takes each
// pixel's colour from colours (65536 entries), a 16-bit one (colours null)
// the pixel as it is.  Every display line is selected with bmp_write_line,
// so that a screen's driver learns which lines changed.
void i_scale_picture(BITMAP *picture, BITMAP *display, int scale, const uint32_t *colours,
                     row_copy copy);
