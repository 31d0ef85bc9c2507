// SPDX-License-Identifier: MIT
// viewer.cpp: a replay's keys acted on, its ticks paced at the viewer's speed, the time bar's two seconds.
#include "recording/viewer.h"

#include <algorithm>

#include "platform/i_system.h"
#include "platform/i_tick_clock.h"
#include "recording/recorder.h"
#include "recording/seek.h"

int viewer_speed = viewer_normal_speed;
bool viewer_paused = false;
bool time_bar_shown = false;
long long index_ahead_budget_us = index_ahead_budget_at_first_us;

namespace {

// Whether any viewer key has been pressed in this replay: then it holds its end.
bool viewer_touched = false;

// The speeds in quarters of real time: 1/4, 1/2, 1, 2, 4, 8 and 16 x.
const int viewer_speed_quarters[viewer_speed_count] = {1, 2, 4, 8, 16, 32, 64};

// Replay ticks come due in quarters: at 1/4 x a clock tick brings one
// quarter, at 16 x sixty-four.  At most catch_up_limit ticks are ever due, as
// for the clock's own ticks.
const long long quarters_a_tick = 4;
long long due_quarters = 0;

// The clock's reading until which the bar shows; 0 before any key, which
// the clock has long passed.
long long bar_until_us = 0;

// A seek's own time is not caught up: the replay goes on from the tick it
// went to as if it had stood there.
void forget_due_ticks()
{
    count_clock_ticks();
    tick_counter = 0;
    due_quarters = 0;
}

// The tick a seek key goes to from tick `from` in a recording of `length`
// ticks: never before 0, and forwards never past the last second (but for
// a seek that starts inside it, which stays where it is).
int64_t seek_key_target(viewer_key key, int64_t from, int64_t length)
{
    const int64_t last_second = std::max<int64_t>(0, length - last_second_ticks);
    auto forward = [&](int64_t ticks) {
        return std::min(from + ticks, std::max(from, last_second));
    };
    auto back = [&](int64_t ticks) { return std::max<int64_t>(0, from - ticks); };
    switch (key) {
    case viewer_key_forward:
        return forward(seek_near_ticks);
    case viewer_key_back:
        return back(seek_near_ticks);
    case viewer_key_forward_far:
        return forward(seek_far_ticks);
    case viewer_key_back_far:
        return back(seek_far_ticks);
    case viewer_key_to_start:
        return 0;
    case viewer_key_to_end:
        return last_second;
    default:
        return from;
    }
}

}   // namespace

bool viewer_on()
{
    return recording_plays() && !recording_timed();
}

bool viewer_holds_end()
{
    return viewer_on() && viewer_touched && recording_over() &&
           recording_place_now().went_own_way.empty();
}

void take_viewer_key(viewer_key key, long long now_us)
{
    if (key == viewer_key_none)
        return;
    bar_until_us = now_us + time_bar_us;
    switch (key) {
    case viewer_key_pause:
        // It stops a seek where it has got to, and pauses there or goes on.
        stop_seek();
        viewer_paused = !viewer_paused;
        break;
    case viewer_key_faster:
        viewer_speed = std::min(viewer_speed + 1, viewer_speed_count - 1);
        break;
    case viewer_key_slower:
        viewer_speed = std::max(viewer_speed - 1, 0);
        break;
    default: {
        // Seek keys add up: the next one goes on from where this seek goes.
        const int64_t from = seek_going() ? seek_target() : recording_ticks_played();
        // At the end the pause is the end's own: a seek back plays on.
        if (viewer_holds_end())
            viewer_paused = false;
        seek_replay(seek_key_target(key, from, recording_length()));
        forget_due_ticks();
        break;
    }
    }
    viewer_touched = true;
}

void update_viewer_at(long long now_us)
{
    if (!viewer_on())
        return;
    keep_snapshot_if_due();
    // Every key waiting is taken; none of them plays anything.
    for (viewer_key key = i_take_viewer_key(); key != viewer_key_none; key = i_take_viewer_key())
        take_viewer_key(key, now_us);
    if (seek_going()) {
        step_seek(seek_step_us);
        if (!seek_going()) {
            forget_due_ticks();
            bar_until_us = now_us + time_bar_us;
        }
    }
    // A film stops on its last frame.
    if (viewer_holds_end())
        viewer_paused = true;
    time_bar_shown = viewer_paused || seek_going() || now_us < bar_until_us;
    if (!seek_going())
        index_ahead(index_ahead_budget_us);
}

void update_viewer()
{
    if (viewer_on())
        update_viewer_at(i_clock_us());
}

bool take_viewer_tick()
{
    // A seek under way plays the replay itself, and its time is not caught up.
    if (seek_going()) {
        forget_due_ticks();
        return false;
    }
    keep_snapshot_if_due();
    count_clock_ticks();
    // At 1x the clock's ticks are the replay's, taken as without the viewer.
    if (!viewer_paused && viewer_speed == viewer_normal_speed && due_quarters < quarters_a_tick) {
        due_quarters = 0;
        if (tick_counter <= 0)
            return false;
        tick_counter--;
        return true;
    }
    if (tick_counter > 0) {
        if (!viewer_paused)
            due_quarters +=
                static_cast<long long>(tick_counter) * viewer_speed_quarters[viewer_speed];
        tick_counter = 0;
        due_quarters = std::min(due_quarters, catch_up_limit * quarters_a_tick);
    }
    if (due_quarters < quarters_a_tick)
        return false;
    due_quarters -= quarters_a_tick;
    return true;
}

void reset_viewer()
{
    viewer_speed = viewer_normal_speed;
    viewer_paused = false;
    time_bar_shown = false;
    viewer_touched = false;
    due_quarters = 0;
    bar_until_us = 0;
    index_ahead_budget_us = index_ahead_budget_at_first_us;
    reset_seek();
}
