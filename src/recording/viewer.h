// SPDX-License-Identifier: MIT
// viewer.h: --replay watched like a film: pause, seven speeds, seeks by the keys, the last frame held, and when the time bar shows.
//
// The viewer's keys are read live at each pass of the loop, beside the
// recorded commands, and never enter them.  Untouched, a replay runs tick
// for tick and frame for frame as it did before there was a viewer, and
// ends by itself at its end; once a key has touched it, it stops on its
// last frame, paused, until ESC or a seek back.  A timedemo has no viewer.
#pragma once

#include <cstdint>

#include "platform/i_viewer_keys.h"

enum {
    viewer_speed_count = 7,
    viewer_normal_speed = 2,    // 1x
    time_bar_us = 2000000,      // the bar shows this long after a viewer key
    seek_near_ticks = 10000,    // LEFT and RIGHT
    seek_far_ticks = 60000,     // PAGE DOWN and PAGE UP
    last_second_ticks = 1000,   // END goes this far before the end
    index_ahead_budget_at_first_us = 5000,
    seek_step_us =
        50000,   // a seek's share of a pass: the bar shows its progress 20 times a second
};

// The viewer's state: the speed (an index into the seven speeds, 1/4, 1/2,
// 1, 2, 4, 8 and 16 x), pause, and whether the time bar shows in this
// pass's frame.
extern int viewer_speed;
extern bool viewer_paused;
extern bool time_bar_shown;

// Each pass's time for snapshots made ahead, in microseconds of the clock:
// about a third of a frame, so that an hour is covered in seconds of
// watching.  Tests set it to 0 to see the snapshots of play alone.
extern long long index_ahead_budget_us;

// Whether this run has the viewer: --replay.
bool viewer_on();

// At the head of each pass of the loop: the viewer's keys taken, a step of
// the seek under way (seek_step_us of the clock), the end held, the bar
// shown or hidden, a snapshot if one is due and some made ahead.  Nothing
// without the viewer.
void update_viewer();
// The same at the clock's reading now_us, for the tests.
void update_viewer_at(long long now_us);

// One viewer key acted on at the clock's reading now_us.  A seek key only
// sets where the seek goes, from where the seek under way goes if there is
// one, so that keys queued up fold into one seek; SPACE stops a seek where
// it has got to.  The seek itself goes on in steps at each pass.
void take_viewer_key(viewer_key key, long long now_us);

// Whether the replay stands at its end, touched and as recorded, and so
// stays there, paused with the bar, instead of ending.
bool viewer_holds_end();

// Whether one more tick of the replay runs in this pass: the clock's ticks,
// scaled by the speed, none while paused.  At 1x they are the clock's own,
// as a replay without the viewer takes them.
bool take_viewer_tick();

// 1x, running, no bar, no snapshot (program start, tests).
void reset_viewer();
