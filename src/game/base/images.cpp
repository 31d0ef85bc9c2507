// SPDX-License-Identifier: MIT
// images.cpp: the loaded archive and the lookup of its entries.
#include "game/base/images.h"

#include <allegro.h>

DATAFILE *images;

BITMAP *image(int entry)
{
    return static_cast<BITMAP *>(images[entry].dat);
}

bool is_drawn_entry(int entry)
{
    return (entry >= 0 && entry <= 13) || (entry >= 17 && entry <= 19);
}
