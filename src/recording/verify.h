// SPDX-License-Identifier: MIT
// verify.h: --verify: a recording played through without a display, at full speed, to show that its score is real.
#pragma once

#include <cstdio>
#include <string>

// Plays the recording at path from program start through the game's own
// tick, without frames, and says on out what it came to: "krellwick:
// run.rec: score 310, level 3, 52300 ticks, as recorded".  Returns 0 when
// it plays as recorded to its end; 1, with one line on err, when it goes
// its own way or cannot be read.  The library must be started and
// menu_backdrop made (the intro paints it).
int verify_recording(const std::string &path, std::FILE *out, std::FILE *err);
