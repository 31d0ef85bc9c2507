// SPDX-License-Identifier: MIT
// hud_draw.cpp: drawing health, armour, score, clock, rounds, pistol icons, F1 readout and crosshair.
#include "game/render/hud_draw.h"

#include <allegro.h>

#include "game/base/images.h"
#include "game/base/tick_command.h"
#include "game/world/state.h"

namespace {

// Each field gets a literal "0" in front when it is small; the third field
// is hundredths, so it shows three digits (100) on the tick after a reload.
// Indexed by (minutes > 9) * 4 + (seconds > 9) * 2 + (millis >= 100).
const char *const clock_formats[8] = {
    "0%d:0%d:0%d", "0%d:0%d:%d", "0%d:%d:0%d", "0%d:%d:%d",
    "%d:0%d:0%d",  "%d:0%d:%d",  "%d:%d:0%d",  "%d:%d:%d",
};

void draw_clock(BITMAP *target)
{
    const int red = makecol(255, 120, 120);
    if (no_time_limit != 0) {
        // The clock still runs underneath; only its display is hidden.
        textprintf_centre_ex(target, font, 160, 15, red, -1, "--:--:--");
        return;
    }
    const int pick =
        (clock_minutes > 9 ? 4 : 0) + (clock_seconds > 9 ? 2 : 0) + (clock_millis >= 100 ? 1 : 0);
    const char *format = clock_formats[pick];
    const int hundredths = clock_millis / 10;
    textprintf_centre_ex(target, font, 161, 15, makecol(120, 120, 120), -1, format, clock_minutes,
                         clock_seconds, hundredths);
    textprintf_centre_ex(target, font, 160, 15, red, -1, format, clock_minutes, clock_seconds,
                         hundredths);
}

// Rounds 3 pixels apart; the left group grows rightwards from x 13, the
// right group leftwards from x 304.  Both are drawn from the far end inwards.
void draw_rounds(BITMAP *target)
{
    BITMAP *round = image(image_round);
    for (int n = left_gun_ammo; n >= 1; n--)
        draw_sprite(target, round, 10 + 3 * n, 221);
    for (int n = right_gun_ammo; n >= 1; n--)
        draw_sprite(target, round, 307 - 3 * n, 221);
}

}   // namespace

void draw_hud(BITMAP *target)
{
    health_shown = static_cast<int32_t>(health);
    armour_shown = static_cast<int32_t>(armour);

    const int white = makecol(255, 255, 255);
    const int light_red = makecol(255, 120, 120);
    const int light_blue = makecol(120, 120, 255);
    const int light_green = makecol(120, 255, 120);

    // The white copies peek out as a light edge on the outer side.
    textprintf_ex(target, font, 4, 5, white, -1, "H:%d", health_shown);
    textprintf_ex(target, font, 5, 5, light_red, -1, "H:%d", health_shown);
    textprintf_right_ex(target, font, 314, 5, white, -1, "%d:S", armour_shown);
    textprintf_right_ex(target, font, 313, 5, light_blue, -1, "%d:S", armour_shown);
    textprintf_centre_ex(target, font, 160, 5, light_blue, -1, "%d", score);

    draw_clock(target);
    draw_rounds(target);

    // The pistol icons cover any rounds that reach under them.
    draw_sprite(target, image(image_pistol), 270, 220);
    draw_sprite_h_flip(target, image(image_pistol), 10, 220);

    if (key_held(game_key_f1)) {
        textprintf_ex(target, font, 5, 25, light_green, -1, "X:%d Y:%d", cam_tile_x, cam_tile_y);
        textprintf_ex(target, font, 5, 35, light_green, -1, "X:%d Y:%d", cam_fine_x, cam_fine_y);
    }

    const int crosshair = makecol(100, 255, 100);
    const int x = command.pointer_x, y = command.pointer_y;
    putpixel(target, x, y, crosshair);
    putpixel(target, x + 2, y, crosshair);
    putpixel(target, x - 2, y, crosshair);
    putpixel(target, x, y + 2, crosshair);
    putpixel(target, x, y - 2, crosshair);
}
