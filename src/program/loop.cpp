// SPDX-License-Identifier: MIT
// loop.cpp: one pass of the main loop: its head tests, the ticks due, and the frame shown.
#include "program/loop.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "game/base/tick_command.h"
#include "game/command_builder.h"
#include "game/front/run_cursor.h"
#include "game/tick.h"
#include "platform/i_display_events.h"
#include "platform/i_input.h"
#include "platform/i_quit.h"
#include "platform/i_tick_clock.h"
#include "platform/i_video.h"
#include "program/pace_report.h"
#include "program/picture_inputs.h"
#include "recording/recorder.h"
#include "recording/time_bar_draw.h"
#include "recording/viewer.h"

void draw_frame(BITMAP *target)
{
    acquire_bitmap(target);
    draw_screen(target, last_tick_command());
    draw_time_bar(target);

    if (flags.use_vsync == 1)
        wait_for_retrace();
    i_show_frame(target);
    release_bitmap(target);
}

// Whether one more tick runs in this pass.  Logic keeps to real time: every
// tick that has come due gets its update before the next frame, however many
// there are.  A recording played back says itself how many ticks it has,
// and the viewer paces a replay at its speed; after "QUIT GAME" the rest of
// it runs at once, as the rest of that pass did when it was recorded.
static bool take_tick()
{
    if (recording_plays()) {
        if (recording_over())
            return false;
        if (flags.game_running != 1)
            return true;
        if (recording_timed())
            return take_timedemo_tick();
        return take_viewer_tick();
    }
    count_clock_ticks();
    if (tick_counter <= 0)
        return false;
    tick_counter--;
    return true;
}

void run_tick()
{
    tick_command command;
    if (recording_plays()) {
        command = take_recorded_command();
    } else {
        device_report devices;
        i_read_devices(&devices);
        command = steer_run_cursor(build_tick_command(devices, flags.screen_state));
    }
    play_tick(command);
    note_pace_tick();
}

// Whether the loop ends at this pass's head: ESC, an end asked from outside,
// "QUIT GAME", or a recording played back to its end (but for a replay that
// holds its last frame).
static bool loop_ends()
{
    if (end_asked_by_devices() || quit_request.load() != 0)
        return true;
    if (viewer_holds_end())
        return false;
    return flags.game_running != 1 || recording_over();
}

bool run_loop_pass()
{
    // The only wakeup of a pass is the retrace's; what X sent meanwhile is taken here.
    i_take_display_events();
    if (loop_ends())
        return false;
    update_viewer();

    while (take_tick())
        run_tick();
    note_pace_ticks_consumed();

    // A picture that would come out the same is neither drawn nor sent: the
    // window keeps it.  The pass still keeps the retrace's pace.
    if (picture_inputs_changed()) {
        draw_frame(back_buffer);
        keep_picture_inputs();
    } else {
        if (flags.use_vsync == 1)
            wait_for_retrace();
        i_mark_still_pass();
    }
    note_pace_frame();
    note_recording_frame();
    return true;
}
