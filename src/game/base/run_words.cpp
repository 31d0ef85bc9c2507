// SPDX-License-Identifier: MIT
// run_words.cpp: a level as "0" to "12" or "all", a length of ticks as "0:07" or "1:02:03".
#include "game/base/run_words.h"

#include <cstdio>

int32_t level_for_table(int64_t level)
{
    if (level < 0)
        return 0;
    return level > level_all_cleared ? int32_t(level_all_cleared) : int32_t(level);
}

std::string level_words(int32_t level)
{
    return level >= level_all_cleared ? "all" : std::to_string(level);
}

std::string score_words(int32_t score, int32_t level)
{
    return "score " + std::to_string(score) + ", " +
           (level >= level_all_cleared ? "all levels cleared" : "level " + level_words(level));
}

std::string length_words(int64_t ticks, bool hours)
{
    const long long seconds = ticks / 1000;
    char text[48];
    if (hours)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string length_words(int64_t ticks)
{
    return length_words(ticks, ticks >= 3600 * 1000);
}
