// SPDX-License-Identifier: MIT
// i_headless.h: the platform edge for a run without a display: the library with memory bitmaps only.
#pragma once

#include <string>

// Starts the library with no display, timer or input drivers, at 16-bit
// colour: memory bitmaps and makecol work, which is all a recording played
// through without a picture needs; a library already started is left as it
// is.  "" or the message for the player.
std::string i_start_headless_library();
