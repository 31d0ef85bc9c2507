// SPDX-License-Identifier: MIT
// verify.cpp: a recording played through headless, tick by tick with no frame, and its outcome told.
#include "recording/verify.h"

#include "game/base/flags.h"
#include "game/base/run_words.h"
#include "game/front/menu_picture.h"
#include "game/world/state.h"
#include "platform/i_headless.h"
#include "platform/i_message.h"
#include "recording/recorder.h"

std::string start_playing_through()
{
    const std::string problem = i_start_headless_library();
    return problem.empty() ? make_menu_backdrop() : problem;
}

playthrough play_through(const std::string &path)
{
    playthrough played;
    played.problem = begin_recording(recording_replay, path);
    if (!played.problem.empty())
        return played;
    flags.screen_state = screen_intro;
    // Every recorded tick runs, also those after "QUIT GAME", as the loop
    // runs the rest of a pass; nothing but the updates reads the world.
    while (!recording_over())
        play_recorded_tick();
    played.score = world.score;
    played.level = level_for_table(world.level);
    played.ticks = recording_ticks_played();
    // The replay's own words, which name where it went its own way.
    played.problem = recording_place_now().went_own_way;
    return played;
}

int verify_recording(const std::string &path, std::FILE *out, std::FILE *err, playthrough *played)
{
    const playthrough result = play_through(path);
    if (played)
        *played = result;
    if (!result.problem.empty()) {
        say(err, result.problem);
        return 1;
    }
    say(out, path + ": " + score_words(result.score, result.level) + ", " +
                 std::to_string(result.ticks) + " ticks, as recorded");
    return 0;
}
