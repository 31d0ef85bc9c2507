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
    if (world.no_time_limit != 0) {
        // The clock still runs underneath; only its display is hidden.
        textprintf_centre_ex(target, font, 160, 15, red, -1, "--:--:--");
        return;
    }
    const int pick = (world.clock_minutes > 9 ? 4 : 0) + (world.clock_seconds > 9 ? 2 : 0) +
                     (world.clock_millis >= 100 ? 1 : 0);
    const char *format = clock_formats[pick];
    const int hundredths = world.clock_millis / 10;
    textprintf_centre_ex(target, font, 161, 15, makecol(120, 120, 120), -1, format,
                         world.clock_minutes, world.clock_seconds, hundredths);
    textprintf_centre_ex(target, font, 160, 15, red, -1, format, world.clock_minutes,
                         world.clock_seconds, hundredths);
}

// Rounds 3 pixels apart; the left group grows rightwards from x 13, the
// right group leftwards from x 304.  Both are drawn from the far end inwards.
void draw_rounds(BITMAP *target)
{
    BITMAP *round = image(image_round);
    for (int n = world.left_gun_ammo; n >= 1; n--)
        draw_sprite(target, round, 10 + 3 * n, 221);
    for (int n = world.right_gun_ammo; n >= 1; n--)
        draw_sprite(target, round, 307 - 3 * n, 221);
}

}   // namespace

void draw_hud(BITMAP *target, const tick_command &command)
{
    const int32_t health_shown = static_cast<int32_t>(world.health);
    const int32_t armour_shown = static_cast<int32_t>(world.armour);

    const int white = makecol(255, 255, 255);
    const int light_red = makecol(255, 120, 120);
    const int light_blue = makecol(120, 120, 255);
    const int light_green = makecol(120, 255, 120);

    // The white copies peek out as a light edge on the outer side.
    textprintf_ex(target, font, 4, 5, white, -1, "H:%d", health_shown);
    textprintf_ex(target, font, 5, 5, light_red, -1, "H:%d", health_shown);
    textprintf_right_ex(target, font, 314, 5, white, -1, "%d:S", armour_shown);
    textprintf_right_ex(target, font, 313, 5, light_blue, -1, "%d:S", armour_shown);
    textprintf_centre_ex(target, font, 160, 5, light_blue, -1, "%d", world.score);

    draw_clock(target);
    draw_rounds(target);

    // The pistol icons cover any rounds that reach under them.
    draw_sprite(target, image(image_pistol), 270, 220);
    draw_sprite_h_flip(target, image(image_pistol), 10, 220);

    if (key_held(command, game_key_f1)) {
        textprintf_ex(target, font, 5, 25, light_green, -1, "X:%d Y:%d", world.cam_tile_x,
                      world.cam_tile_y);
        textprintf_ex(target, font, 5, 35, light_green, -1, "X:%d Y:%d", world.cam_fine_x,
                      world.cam_fine_y);
    }

    const int crosshair = makecol(100, 255, 100);
    const int x = command.pointer_x, y = command.pointer_y;
    putpixel(target, x, y, crosshair);
    putpixel(target, x + 2, y, crosshair);
    putpixel(target, x - 2, y, crosshair);
    putpixel(target, x, y + 2, crosshair);
    putpixel(target, x, y - 2, crosshair);
}
