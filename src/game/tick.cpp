// SPDX-License-Identifier: MIT
// tick.cpp: the update dispatch by screen with its latches, and the drawing dispatch.
#include "game/tick.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "game/base/tick_command.h"
#include "game/command_builder.h"
#include "game/front/intro.h"
#include "game/front/menu.h"
#include "game/render/figures_draw.h"
#include "game/render/hud_draw.h"
#include "game/render/level_texts_draw.h"
#include "game/render/particles_draw.h"
#include "game/render/tile_map_draw.h"
#include "game/world/game.h"

void update_tick(const tick_command &command)
{
    // Each test reads screen_state afresh, so a switch made in one branch
    // carries into the next screen's update within the same tick.
    if (flags.screen_state == screen_intro)
        update_intro(command);
    if (flags.screen_state == screen_menu)
        update_menu(command);
    if (flags.screen_state == screen_game)
        update_game(command);
    // Only a button held alone counts, so both held leave both flags clear.
    flags.left_button_down = (command.buttons == 1) ? 1 : 0;
    flags.right_button_down = (command.buttons == 2) ? 1 : 0;
    if (!key_held(command, game_key_up) && !key_held(command, game_key_down) &&
        !key_held(command, game_key_enter))
        flags.menu_key_latch = 0;
    // The run's length, for the high-score table: its ticks on the game screen.
    if (flags.screen_state == screen_game)
        flags.ticks_of_play++;
}

static void draw_game_screen(BITMAP *target, const tick_command &command)
{
    // A briefing's backdrop covers all of the picture: nothing under it shows.
    if (!briefing_hides_world()) {
        clear_to_color(target, makecol(73, 73, 37));
        draw_particles(target);
        draw_tile_map(target, command);
        draw_player(target);
        draw_enemies(target);
        draw_hud(target, command);
    }
    draw_level_texts(target, key_controls);
}

void draw_screen(BITMAP *target, const tick_command &command)
{
    // The game screen clears to its own colour at once.
    if (flags.screen_state != screen_game)
        clear_to_color(target, makecol(0, 0, 0));
    if (flags.screen_state == screen_intro)
        draw_intro(target, key_controls);
    else if (flags.screen_state == screen_menu)
        draw_menu(target);
    else if (flags.screen_state == screen_game)
        draw_game_screen(target, command);
}
