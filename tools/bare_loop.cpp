// SPDX-License-Identifier: MIT
// bare_loop.cpp: the plainest Allegro 4 game loop, the yardstick of tools/measure_peers.py: a 1 ms timer, one stretch 70 times a second, rest(1) between.
//
//   bare_loop [SCALE [DEPTH]]    a window of 320 x 240 picture pixels at SCALE (2 by default),
//                                the screen at DEPTH bits (16 by default; 0: the display's own,
//                                which leaves the library nothing to convert); ESC ends it
#include <allegro.h>

#include <cstdlib>

static volatile int ticks = 0;

static void count_tick()
{
    ticks = ticks + 1;
}
END_OF_STATIC_FUNCTION(count_tick)

int main(int argc, char **argv)
{
    const int scale = argc > 1 ? std::atoi(argv[1]) : 2;
    const int asked_depth = argc > 2 ? std::atoi(argv[2]) : 16;
    if (scale < 1 || allegro_init() != 0)
        return 1;
    install_timer();
    install_keyboard();
    install_mouse();
    LOCK_VARIABLE(ticks);
    LOCK_FUNCTION(count_tick);
    install_int(count_tick, 1);
    set_color_depth(asked_depth ? asked_depth : desktop_color_depth());
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320 * scale, 240 * scale, 0, 0) != 0)
        return 1;
    BITMAP *picture = create_bitmap(320, 240);
    if (!picture)
        return 1;

    // A frame is due every 1000 / 70 ms; in between the loop rests.
    int frames = 0;
    while (!key[KEY_ESC]) {
        if (ticks * 70 < frames * 1000) {
            rest(1);
            continue;
        }
        frames++;
        clear_to_color(picture, makecol(73, 73, 37));
        const int x = frames % 300;
        rectfill(picture, x, 100, x + 20, 120, makecol(255, 100, 100));
        stretch_blit(picture, screen, 0, 0, 320, 240, 0, 0, 320 * scale, 240 * scale);
    }
    return 0;
}
END_OF_MAIN()
