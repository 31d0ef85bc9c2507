// SPDX-License-Identifier: MIT
// archive.cpp: entry lookup in the loaded image archive.
#include "frame/archive.h"

#include <allegro.h>

#include "frame/frame_state.h"

BITMAP *image(int entry)
{
    return static_cast<BITMAP *>(images[entry].dat);
}

bool is_drawn_entry(int entry)
{
    return (entry >= 0 && entry <= 13) || (entry >= 17 && entry <= 19);
}
