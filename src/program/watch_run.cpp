// SPDX-License-Identifier: MIT
// watch_run.cpp: the game set aside, a kept run's recording played through the loop's own passes, and the game put back.
#include "program/watch_run.h"

#include <algorithm>
#include <string>

#include "game/base/flags.h"
#include "game/base/fresh.h"
#include "game/command_builder.h"
#include "game/front/front_state.h"
#include "game/front/run_cursor.h"
#include "game/world/state.h"
#include "platform/i_file_read.h"
#include "platform/i_input.h"
#include "platform/i_message.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "recording/snapshot.h"
#include "recording/viewer.h"
#include "scores/run_entry.h"

namespace {

// The game of this program while a run is watched, and which run that is.
game_snapshot own_game;
int watched = no_run;

// The time the other game took is not caught up: each goes on from where it stood.
void forget_due_ticks()
{
    count_clock_ticks();
    tick_counter = 0;
}

// The state a program starts in, as a --replay of the run would have it:
// the intro, with the table this program shows.
void start_watched_game()
{
    const uint8_t use_vsync = flags.use_vsync;
    const front_state own_front = front;
    start_afresh(&flags);
    start_afresh(&front);
    start_afresh(&world);
    start_afresh(&tile_map);
    flags.screen_state = screen_intro;
    flags.use_vsync = use_vsync;
    std::copy(std::begin(own_front.shown_scores), std::end(own_front.shown_scores),
              std::begin(front.shown_scores));
    front.shown_score_count = own_front.shown_score_count;
}

std::string run_words(int rank)
{
    return "Run " + std::to_string(rank + 1);
}

}   // namespace

bool begin_watching()
{
    const int rank = take_run_to_watch();
    if (rank == no_run)
        return false;
    const std::string path = shown_run_recording(rank);
    if (path.empty()) {
        run_note = run_words(rank) + " keeps no recording.";
        return false;
    }
    take_snapshot(&own_game);
    set_recording_aside();
    const std::string problem = begin_recording(recording_replay, path);
    if (!problem.empty()) {
        take_recording_back();
        own_game = game_snapshot();
        say(stderr, problem);
        run_note = run_words(rank) + (i_path_taken(path) ? "'s recording cannot be played."
                                                         : "'s recording is missing.");
        return false;
    }
    watched = rank;
    start_watched_game();
    reset_viewer();
    forget_due_ticks();
    return true;
}

void end_watching()
{
    const std::string went_own_way = recording_place_now().went_own_way;
    // The ESC that ends the watch does not end the page too, nor do the
    // keys pressed for the viewer reach the page's first tick.
    if (end_asked_by_devices())
        pass_over_asked_end();
    i_forget_key_presses();
    take_recording_back();
    restore_snapshot(own_game);
    own_game = game_snapshot();
    reset_viewer();
    forget_due_ticks();
    if (!went_own_way.empty()) {
        say(stderr, went_own_way);
        run_note = run_words(watched) + "'s recording went its own way.";
    }
    watched = no_run;
}

void watch_asked_run()
{
    if (!begin_watching())
        return;
    while (run_loop_pass()) {
    }
    end_watching();
}
