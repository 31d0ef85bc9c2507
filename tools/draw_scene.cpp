// SPDX-License-Identifier: MIT
// draw_scene.cpp: art tool: draws one frame of the game headless, with a given archive, into a PNG.
//
// The library runs without a display (SYSTEM_NONE), as in the tests; the frame
// is the game's own draw_frame into the 320 x 240 back buffer, so what it
// shows is what the window shows, pixel for pixel.  It exists to look at the
// art in situations that are slow to reach by hand (level 12 in full swing,
// the intro picture at any point of its drift) and to compare two archives.
//
// usage: draw_scene ARCHIVE OUT.png intro SCROLL
//        draw_scene ARCHIVE OUT.png menu
//        draw_scene ARCHIVE OUT.png scores [RUNS]
//        draw_scene ARCHIVE OUT.png level N TICKS [POINTER_X POINTER_Y]
//        draw_scene ARCHIVE OUT.png result [POINTER_X POINTER_Y]
//
// "level" starts level N, ends its briefing and plays TICKS ticks with no key
// held and the pointer where given (default 250, 150).  "result" is level 0
// won: its enemy stood next to the player and shot, so the result screen shows
// with the firing arm's muzzle flash as it stays, the arms turned towards
// the pointer if one is given.  "scores" is the menu's score page with RUNS
// (0 to 10, default 10) made-up runs in its table.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/tick.h"
#include "game/world/state.h"
#include "program/loop.h"
#include "support/drive.h"
#include "support/headless_program.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: draw_scene ARCHIVE OUT.png intro SCROLL\n"
                         "       draw_scene ARCHIVE OUT.png menu\n"
                         "       draw_scene ARCHIVE OUT.png scores [RUNS]\n"
                         "       draw_scene ARCHIVE OUT.png level N TICKS [POINTER_X POINTER_Y]\n"
                         "       draw_scene ARCHIVE OUT.png result [POINTER_X POINTER_Y]\n");
    return 2;
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    const std::string scene = argv[3];

    start_headless_library("draw_scene");
    start_headless_program(argv[1], "draw_scene");

    if (scene == "intro" && argc == 5) {
        front.intro_scroll = std::strtof(argv[4], nullptr);
    } else if (scene == "menu" && argc == 4) {
        hold(game_key_space);
        play(1);   // leaves the intro and paints the backdrop
        hold(game_key_space, false);
    } else if (scene == "scores" && (argc == 4 || argc == 5)) {
        hold(game_key_space);
        play(1);
        hold(game_key_space, false);
        front.menu_page = menu_page_scores;
        front.menu_cursor = 0;
        // score, level, name, date, time, length, proven, newest
        const shown_score made_up[shown_scores_most] = {
            {12345678, "ALL", "priest", "2026-12-24", "21:14:02", 6025000, 1, 1},
            {61230, "12", "magdalena", "2026-12-23", "19:02:45", 2461000, 1, 0},
            {20110, "9", "krwk", "2026-12-20", "23:40:11", 1390000, 0, 0},
            {6100, "6", "tomas", "2026-12-22", "17:25:38", 702000, 1, 0},
            {3110, "4", "priest", "2026-12-21", "12:09:50", 455000, 1, 0},
            {1650, "3", "ada", "2026-12-19", "20:31:04", 301000, 1, 0},
            {610, "2", "krwk", "2026-12-18", "08:15:27", 188000, 1, 0},
            {310, "2", "tomas", "2026-12-17", "22:48:19", 121000, 1, 0},
            {110, "1", "ada", "2026-12-16", "10:02:33", 64000, 1, 0},
            {10, "0", "priest", "2026-12-15", "16:55:00", 21000, 1, 0},
        };
        front.shown_score_count = argc == 5 ? std::atoi(argv[4]) : shown_scores_most;
        if (front.shown_score_count < 0 || front.shown_score_count > shown_scores_most)
            return usage();
        for (int i = 0; i < front.shown_score_count; i++)
            front.shown_scores[i] = made_up[i];
    } else if (scene == "level" && (argc == 6 || argc == 8)) {
        point_at(argc == 8 ? std::atoi(argv[6]) : 250, argc == 8 ? std::atoi(argv[7]) : 150);
        enter_level(std::atoi(argv[4]));
        play(std::atoi(argv[5]));
    } else if (scene == "result" && (argc == 4 || argc == 6)) {
        enter_level(0);
        play(500);   // he lands on the floor
        world.enemy_x[1] = world.player_x + 40.0f;
        point_at(160 + 41, 160 - 3);   // the hit point, one right of and three above its feet
        play(1);
        buttons(1);
        play(1);
        buttons(0);
        play(20);
        if (argc == 6) {
            point_at(std::atoi(argv[4]), std::atoi(argv[5]));
            play(1);
        }
    } else {
        return usage();
    }

    draw_frame(back_buffer);
    return write_picture_png(back_buffer, argv[2], 1, "draw_scene") ? 0 : 1;
}
