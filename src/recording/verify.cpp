// SPDX-License-Identifier: MIT
// verify.cpp: a recording played through headless, tick by tick with no frame, and its outcome told.
#include "recording/verify.h"

#include "game/base/flags.h"
#include "game/base/run_words.h"
#include "game/world/state.h"
#include "platform/i_message.h"
#include "recording/recorder.h"

int verify_recording(const std::string &path, std::FILE *out, std::FILE *err)
{
    const std::string problem = begin_recording(recording_replay, path);
    if (!problem.empty()) {
        say(err, problem);
        return 1;
    }
    flags.screen_state = screen_intro;
    // Every recorded tick runs, also those after "QUIT GAME", as the loop
    // runs the rest of a pass; nothing but the updates reads the world.
    while (!recording_over())
        play_recorded_tick();
    const int status = finish_recording(out, err);
    if (status != 0)
        return status;
    const int32_t shown = level_for_table(world.level);
    say(out,
        path + ": score " + std::to_string(world.score) + ", " +
            (shown == level_all_cleared ? "all levels cleared" : "level " + level_words(shown)) +
            ", " + std::to_string(recording_ticks_played()) + " ticks, as recorded");
    return 0;
}
