// SPDX-License-Identifier: MIT
// menu_picture.cpp: the menu's gradient backdrop painted once, the picture and rows every page draws, and the cursor's steps under the latch.
#include "game/front/menu_picture.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "game/base/images.h"
#include "game/base/tick_command.h"
#include "game/front/front_state.h"
#include "game/world/game.h"

std::string make_menu_backdrop()
{
    menu_backdrop = create_bitmap(100, 100);
    return menu_backdrop ? "" : "cannot create the 100x100 menu backdrop";
}

void paint_menu_backdrop()
{
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++)
            putpixel(menu_backdrop, x, y, makecol(2 * y + 57, 100, 100));
}

void draw_menu_picture(BITMAP *target)
{
    draw_sprite(target, menu_backdrop, 42, 109);
    draw_sprite(target, image(image_menu), 45, 110);
    rectfill(target, 39, 109, 44, 259, makecol(0, 0, 0));
    rectfill(target, 39, 109, 200, 109, makecol(0, 0, 0));
}

void draw_menu_rows(BITMAP *target, const char *const labels[], int rows, int selected)
{
    for (int row = 0; row < rows; row++) {
        const int y = 160 + 10 * row;
        if (row == selected)
            textprintf_ex(target, font, 185, y, makecol(255, 120, 120), -1, "%s", labels[row]);
        else
            textprintf_ex(target, font, 190, y, makecol(255, 255, 255), -1, "%s", labels[row]);
    }
}

bool step_menu_cursor(const tick_command &command, int rows)
{
    if (flags.menu_key_latch == 1)
        return false;
    if (key_held(command, game_key_up)) {
        front.menu_cursor = (front.menu_cursor == 0) ? rows - 1 : front.menu_cursor - 1;
        flags.menu_key_latch = 1;
        return false;
    }
    if (key_held(command, game_key_down)) {
        front.menu_cursor = (front.menu_cursor == rows - 1) ? 0 : front.menu_cursor + 1;
        flags.menu_key_latch = 1;
        return false;
    }
    return key_held(command, game_key_enter);
}

void start_game_from_menu()
{
    flags.menu_key_latch = 1;
    flags.screen_state = screen_game;
    start_new_game();
}
