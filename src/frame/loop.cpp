// SPDX-License-Identifier: MIT
// loop.cpp: one pass of the main loop, the update dispatch with its latches, and the frame.
#include "frame/loop.h"

#include <allegro.h>

#include "base/flags.h"
#include "base/tick_command.h"
#include "frame/pace_report.h"
#include "frame/tick_clock.h"
#include "frame/time_bar_draw.h"
#include "frame/viewer.h"
#include "front/intro.h"
#include "front/menu.h"
#include "platform/i_display_events.h"
#include "platform/i_input.h"
#include "platform/i_video.h"
#include "recording/recorder.h"
#include "render/figures_draw.h"
#include "render/hud_draw.h"
#include "render/level_texts_draw.h"
#include "render/particles_draw.h"
#include "render/tile_map_draw.h"
#include "scores/run_entry.h"
#include "world/game.h"

void update_tick()
{
    // Each test reads screen_state afresh, so a switch made in one branch
    // carries into the next screen's update within the same tick.
    if (screen_state == screen_intro)
        update_intro();
    if (screen_state == screen_menu)
        update_menu();
    if (screen_state == screen_game)
        update_game();

    // Only a button held alone counts, so both held leave both flags clear.
    left_button_down = (command.buttons == 1) ? 1 : 0;
    right_button_down = (command.buttons == 2) ? 1 : 0;

    if (!key_held(game_key_up) && !key_held(game_key_down) && !key_held(game_key_enter))
        menu_key_latch = 0;
}

static void draw_game_screen(BITMAP *target)
{
    clear_to_color(target, makecol(73, 73, 37));
    draw_particles(target);
    draw_tile_map(target);
    draw_player(target);
    draw_enemies(target);
    draw_hud(target);
    draw_level_texts(target);
}

void draw_frame(BITMAP *target)
{
    acquire_bitmap(target);
    clear_to_color(target, makecol(0, 0, 0));

    if (screen_state == screen_intro)
        draw_intro(target);
    else if (screen_state == screen_menu)
        draw_menu(target);
    else if (screen_state == screen_game)
        draw_game_screen(target);
    draw_time_bar(target);

    if (use_vsync == 1)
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
        if (game_running != 1)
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
    if (recording_plays()) {
        take_recorded_command(&command);
    } else {
        i_read_devices(&command);
        note_tick_command(command);
    }
    update_tick();
    end_recorded_tick();
    note_run_tick();
    note_pace_tick();
}

bool run_loop_pass()
{
    // The only wakeup of a pass is the retrace's; what X sent meanwhile is taken here.
    i_take_display_events();
    if (game_running != 1 || i_escape_held() || quit_request.load() != 0 || recording_over()) {
        report_pace_at_end();
        return false;
    }
    update_viewer();

    while (take_tick())
        run_tick();
    note_pace_ticks_consumed();

    draw_frame(back_buffer);
    note_pace_frame();
    note_recording_frame();
    return true;
}
