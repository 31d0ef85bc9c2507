// SPDX-License-Identifier: MIT
// run_words.h: how a run's level and length read, on the score page, in the table, by --verify and on the time bar.
#pragma once

#include <cstdint>
#include <string>

enum {
    level_all_cleared = 13,   // the level of a run that went on past the last one
};

// The level a table shows for a level in play: past the last level the
// number climbs on with ENTER held, but the run cleared all thirteen.
int32_t level_for_table(int64_t level);

// The level as a table shows it: "0" to "12", or "all".
std::string level_words(int32_t level);

// A run's score and level as --verify says them: "score 310, level 2",
// "score 61230, all levels cleared".
std::string score_words(int32_t score, int32_t level);

// A length of ticks as minutes and seconds: "0:07", "12:30", "1:02:03".
std::string length_words(int64_t ticks);
// The same with the hours asked for or not, so that a time and the length it
// lies in read alike: "0:01:01" with them, "83:20" without.
std::string length_words(int64_t ticks, bool hours);
