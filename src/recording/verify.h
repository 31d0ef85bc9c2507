// SPDX-License-Identifier: MIT
// verify.h: --verify: a recording played through without a display, at full speed, to show that its score is real.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What a recording came to when it was played through.
struct playthrough {
    std::string problem;   // "": it played as recorded to its end; else why not, in one line
    int32_t score = 0;
    int32_t level = 0;   // as a table shows it (level_for_table)
    int64_t ticks = 0;   // the recording's, from the program's first tick
};

// The library started without a display and menu_backdrop made (the intro
// paints it): all that playing a recording through needs.  "" or why not.
std::string start_playing_through();

// Plays the recording at path through the game's own tick, without frames,
// from the game's state at program start, which it must find.
playthrough play_through(const std::string &path);

// play_through, and what it came to said on out ("krellwick: run.rec: score
// 310, level 3, 52300 ticks, as recorded") or on err, in one line.  Returns
// 0 when it plays as recorded to its end, else 1; *played, if given, gets
// the play-through.
int verify_recording(const std::string &path, std::FILE *out, std::FILE *err,
                     playthrough *played = nullptr);
