// SPDX-License-Identifier: MIT
// loop.cpp: one pass of the main loop, the update dispatch with its latches, and the frame.
#include "frame/loop.h"

#include <allegro.h>

#include "frame/demo.h"
#include "frame/frame_state.h"
#include "frame/i_input.h"
#include "frame/i_system.h"
#include "frame/i_video.h"
#include "frame/pace_report.h"
#include "front/intro.h"
#include "front/menu.h"
#include "render/figures_draw.h"
#include "render/hud_draw.h"
#include "render/level_texts_draw.h"
#include "render/particles_draw.h"
#include "render/tile_map_draw.h"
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
    left_button_down = (mouse_b == 1) ? 1 : 0;
    right_button_down = (mouse_b == 2) ? 1 : 0;

    if (!key[KEY_UP] && !key[KEY_DOWN] && !key[KEY_ENTER])
        menu_key_latch = 0;

    // Keys are read as held state only; the typed-key buffer is thrown away.
    clear_keybuf();
    clear_keybuf();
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

    show_frame(target);
    release_bitmap(target);
}

// Whether one more tick runs in this pass.  Logic keeps to real time: every
// tick that has passed gets its update before the next frame, however many
// there are.  A recording played back says itself how many ticks it has.
static bool take_tick()
{
    if (demo_plays())
        return take_demo_tick();
    if (tick_counter.load() <= 0)
        return false;
    tick_counter.fetch_sub(1);
    return true;
}

void run_tick()
{
    read_pointer();
    take_tick_input();
    update_tick();
    end_demo_tick();
    note_pace_tick();
}

bool run_loop_pass()
{
    if (game_running != 1 || key[KEY_ESC] || quit_request.load() != 0 || demo_over()) {
        report_pace_at_end();
        return false;
    }

    while (take_tick())
        run_tick();
    note_pace_ticks_consumed();

    draw_frame(back_buffer);
    note_pace_frame();
    note_demo_frame();
    rest_between_passes();
    return true;
}
