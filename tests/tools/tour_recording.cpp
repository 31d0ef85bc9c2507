// SPDX-License-Identifier: MIT
// tour_recording.cpp: writes the recording the README's screenshots are taken from, and prints the ticks worth a picture.
//
//   krellwick_tour_recording FILE
//
// The run: the intro for 14 seconds, the menu, level 0's briefing, level 0
// won by the hunter and its result, level 1 with M held as he walks up to
// the dead, levels 1 to 3 cleared by the hunter, and level 4 with M held, all
// fifty jumping at him.  It is written by the program's own recorder, as
// --record writes it.  Each moment worth a screenshot is printed as a line of
// docs/screenshots/screenshots.txt ("NAME tour.rec TICK").  Make the
// recording again only when the game no longer plays it as it was recorded.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/world/state.h"
#include "recording/recorder.h"
#include "support/drive.h"
#include "support/headless_program.h"
#include "support/hunter.h"

namespace {

long long ticks = 0;

// Plays n ticks as live play does, each command noted for the recording.
void step(int n)
{
    play(n);
    ticks += n;
}

// One tick with key k held, then none.
void tap(game_key k)
{
    hold(k);
    step(1);
    hold(k, false);
}

void mark(const char *name)
{
    std::printf("%-10s tour.rec %lld\n", name, ticks);
}

bool an_enemy_in_view()
{
    for (int i = world.enemy_count; i >= 1; i--)
        if (world.enemy_alive[i] == 1 && hit_point_x(i) >= 8 && hit_point_x(i) <= 311)
            return true;
    return false;
}

// The hunter plays the level until its last enemy is dead, deciding every
// 10 ticks, as the library takes X's input every 10 ms; then every key and
// button is let go, the pointer stays.
void hunt_level()
{
    hunter player;
    while (world.enemies_left > 0) {
        player.hunt();
        step(10);
    }
    release_all_keys();
    buttons(0);
}

// From a level's briefing: walks right with M held, so that every enemy on
// the ground jumps at him, until the first is in view; stands and lets them
// come for the given ticks, the pointer on the nearest, and fires at it.
void rush(int ticks_after)
{
    tap(game_key_space);
    hold(game_key_m);
    hold(game_key_d);
    while (!an_enemy_in_view())
        step(10);
    hold(game_key_d, false);
    for (int t = 0; t < ticks_after; t += 10) {
        const int nearest = nearest_enemy();
        if (nearest != 0 && hit_point_y(nearest) >= 0 && hit_point_y(nearest) <= 239)
            point_at(std::max(0, std::min(319, hit_point_x(nearest))), hit_point_y(nearest));
        step(10);
    }
    hold(game_key_m, false);
    // One shot at the nearest, its muzzle flash still showing.
    buttons(1);
    step(1);
    buttons(0);
    step(20);
}

// From a cleared level: ENTER, the next level's briefing a moment.
void next_level()
{
    tap(game_key_enter);
    step(300);
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    start_headless_recording(argv[1], argv[0]);

    point_at(319, 239);
    step(14000);   // the story scrolls in from below
    mark("intro");
    tap(game_key_space);
    step(999);
    mark("menu");
    tap(game_key_enter);
    step(999);
    mark("briefing");

    tap(game_key_space);
    hunt_level();
    step(500);
    mark("result");

    // Level 1: ten of them, jumping at him as he walks up.
    next_level();
    rush(1500);
    mark("play");
    hunt_level();

    // Levels 2 and 3 played through to reach a busy one.
    for (int n = 2; n <= 3; n++) {
        next_level();
        tap(game_key_space);
        hunt_level();
    }

    // Level 4: fifty of them, all jumping at him at once.
    next_level();
    rush(1800);
    mark("busy");
    step(1);

    const int status = finish_recording(stdout, stderr);
    if (status != 0)
        return status;

    // What the recording is, under its first line, where a comment may stand.
    std::stringstream text;
    text << std::ifstream(argv[1]).rdbuf();
    std::string bytes = text.str();
    bytes.insert(bytes.find('\n') + 1,
                 "# SPDX-License-Identifier: MIT\n"
                 "# The run the README's screenshots are taken from "
                 "(docs/screenshots/screenshots.txt), written by\n"
                 "# tests/tools/tour_recording.cpp: the intro, the menu, level 0 won, level 1 "
                 "with M held, levels 1\n"
                 "# to 3 cleared, level 4 with M held.  Make it again with that tool only when "
                 "the game no\n"
                 "# longer plays it as it was recorded.\n");
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << bytes;
    return out.good() ? 0 : 1;
}
