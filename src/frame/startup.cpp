// SPDX-License-Identifier: MIT
// startup.cpp: start-up in its order, and the messages that end a start-up which cannot go on.
#include "frame/startup.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/archive.h"
#include "frame/config.h"
#include "frame/demo.h"
#include "frame/file_places.h"
#include "frame/frame_state.h"
#include "frame/i_desktop.h"
#include "frame/i_signal.h"
#include "frame/i_system.h"
#include "frame/i_video.h"
#include "frame/options.h"
#include "front/front_state.h"
#include "world/random.h"
#include "world/state.h"

void reset_game_state()
{
    reset_frame_state();
    reset_demo();
    reset_front_state();
    reset_world_state();
    reset_random();
}

// The library says nothing when no X display answers, the usual reason.
static std::string library_failure()
{
    if (allegro_error[0])
        return allegro_error;
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no X display (DISPLAY is not set)";
    return std::string("no usable X display at DISPLAY=") + display;
}

[[noreturn]] static void fail_start(const std::string &message)
{
    std::fprintf(stderr, "krellwick: %s\n", message.c_str());
    std::exit(1);
}

// The window's scale: the command line's, else the configuration's (read
// after read_fullscreen_choice made it the library's), brought to the
// desktop.  That it had to be brought down is said only when a window is
// what the player asked for.
static int window_scale(bool fullscreen)
{
    int asked = options.scale;
    if (asked == scale_from_config) {
        std::string problem;
        asked = read_scale_choice(&problem);
        if (!problem.empty())
            std::fprintf(stderr, "krellwick: %s\n", problem.c_str());
    }
    int desktop_w, desktop_h;
    read_desktop_size(&desktop_w, &desktop_h);
    std::string notice;
    const int scale = choose_window_scale(asked, desktop_w, desktop_h, &notice);
    if (!notice.empty() && !fullscreen)
        std::fprintf(stderr, "krellwick: %s\n", notice.c_str());
    return scale;
}

void init_game()
{
    // The archive first: its check forks, which is safe only while the
    // program is one thread, before the library starts its own; and a broken
    // install says so before a window opens.
    const std::string archive_file = find_archive();
    if (archive_file.empty())
        fail_start(archive_not_found());
    const std::string archive_problem = check_archive(archive_file.c_str());
    if (!archive_problem.empty())
        fail_start(archive_file + ": " + archive_problem);

    // Then a recording to play, read whole, or the file to record into: a
    // bad one is refused before the library starts, with no window shown.
    const std::string demo_problem = start_demo();
    if (!demo_problem.empty())
        fail_start(demo_problem);

    // The library would wait for ever on a display that never answers.
    // (The probe is a thread, so it comes after the archive's fork.)
    const std::string silent_display = check_display_answers();
    if (!silent_display.empty())
        fail_start(silent_display);

    name_the_window();
    hold_end_signals();
    if (allegro_init() != 0)
        fail_start(std::string("cannot start the Allegro library: ") + library_failure());
    take_over_end_signals();
    join_the_desktop();
    install_timer();
    install_keyboard();
    install_mouse();
    set_color_depth(16);

    // The configuration is read (and made the library's) either way; the
    // command line's --window or --fullscreen then wins for this run.
    bool fullscreen = read_fullscreen_choice();
    if (options.display != display_from_config)
        fullscreen = options.display == display_choose_fullscreen;
    const int scale = window_scale(fullscreen);

    const std::string display_problem = open_display(fullscreen, scale);
    if (!display_problem.empty())
        fail_start(display_problem);

    screen_state = screen_intro;
    set_mouse_speed(3, 3);

    back_buffer = create_bitmap(320, 240);
    if (!back_buffer)
        fail_start("cannot create the 320x240 back buffer");

    // Loaded after the mode is set, so the pictures come in the 16-bit
    // pixel format the library settled on with it; the bytes are the ones checked.
    images = load_checked_archive();
    if (!images)
        fail_start(archive_file + ": the library could not load it");

    menu_backdrop = create_bitmap(100, 100);
    if (!menu_backdrop)
        fail_start("cannot create the 100x100 menu backdrop");

    // A timedemo takes its ticks from the recording as fast as they run,
    // with no clock and no wait for the retrace.
    if (demo_timed())
        use_vsync = 0;
    else
        start_ticks();
}
