// SPDX-License-Identifier: MIT
// startup.cpp: start-up in its order, and the messages that end a start-up which cannot go on.
#include "program/startup.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_check.h"
#include "config/config.h"
#include "config/controls.h"
#include "config/file_places.h"
#include "game/base/flags.h"
#include "game/base/fresh.h"
#include "game/base/images.h"
#include "game/base/tick_command.h"
#include "game/command_builder.h"
#include "game/front/front_state.h"
#include "game/front/menu_picture.h"
#include "game/front/run_cursor.h"
#include "game/world/state.h"
#include "platform/i_display_loss.h"
#include "platform/i_library.h"
#include "platform/i_limits.h"
#include "platform/i_message.h"
#include "platform/i_pad.h"
#include "platform/i_quit.h"
#include "platform/i_tick_clock.h"
#include "platform/i_video.h"
#include "program/display_choice.h"
#include "program/options.h"
#include "program/picture_inputs.h"
#include "recording/recorder.h"
#include "recording/verify.h"
#include "recording/viewer.h"
#include "scores/run_entry.h"
#include "scores/score_keeper.h"

// Reads [keys] and [gamepad] from the library's configuration (each entry
// it leaves aside named in one line on standard error) and finds the pads,
// once config.ini is the library's and the display is open.
static void start_controls()
{
    std::vector<std::string> problems;
    key_controls = read_key_bindings(&problems);
    pad_controls = read_pad_bindings(&problems);
    for (const std::string &problem : problems)
        say(stderr, problem);
    i_find_pads();
}

void reset_game_state()
{
    start_afresh(&flags);
    start_afresh(&front);
    start_afresh(&world);
    start_afresh(&tile_map);
    back_buffer = nullptr;
    menu_backdrop = nullptr;
    images = nullptr;
    quit_request.store(0);
    reset_tick_clock();
    reset_recording();
    reset_viewer();
    reset_command_builder();
    reset_run_cursor();
    forget_picture_inputs();
}

// The library's start-up in a window takes about 40 KB of stack (deep in
// Xlib, reading the window's icon), and no function of the game's own more
// than 4 KB: a stack half as large again leaves room for the environment.
enum { stack_needed = 64 * 1024 };

std::string stack_problem()
{
    const unsigned long long limit = i_stack_limit();
    if (limit >= stack_needed)
        return "";
    return "the stack limit (ulimit -s) of " + std::to_string(limit / 1024) + " KB is below the " +
           std::to_string(stack_needed / 1024) + " KB the game needs";
}

[[noreturn]] static void fail_start(const std::string &message)
{
    say(stderr, message);
    std::exit(1);
}

// The recording the command line asks for; else the run is recorded in
// memory, to be kept if it enters the high-score table.
static std::string begin_asked_recording()
{
    if (!options.record_file.empty()) {
        const std::string refused = record_refusal(score_folder(), options.record_file);
        return refused.empty()
                   ? begin_recording(recording_record, options.record_file, options.force)
                   : refused;
    }
    if (!options.timedemo_file.empty())
        return begin_recording(recording_timedemo, options.timedemo_file);
    if (!options.replay_file.empty())
        return begin_recording(recording_replay, options.replay_file);
    return begin_recording(recording_memory, "");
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
    const std::string recording_problem = begin_asked_recording();
    if (!recording_problem.empty())
        fail_start(recording_problem);
    show_kept_scores();

    // The library would wait for ever on a display that never answers.
    // (The probe is a thread, so it comes after the archive's fork.)
    const std::string silent_display = i_check_display_answers();
    if (!silent_display.empty())
        fail_start(silent_display);

    const std::string library_problem = i_start_library();
    if (!library_problem.empty())
        fail_start(library_problem);

    // The configuration, merged from its files, before anything reads it:
    // the display choice and the library's own settings.
    read_config_files();
    const chosen_display display = choose_display();
    const std::string display_problem =
        i_open_display(display.fullscreen, display.fullscreen_scale, display.window_scale);
    if (!display_problem.empty())
        fail_start(display_problem);
    // [keys], [gamepad] and the pads, with config.ini now the library's.
    start_controls();

    flags.screen_state = screen_intro;
    set_mouse_speed(3, 3);

    back_buffer = create_bitmap(320, 240);
    if (!back_buffer)
        fail_start("cannot create the 320x240 back buffer");

    // Loaded after the mode is set, so the pictures come in the 16-bit
    // pixel format the library settled on with it; the bytes are the ones checked.
    std::string load_problem;
    images = load_checked_archive(&load_problem);
    if (!images)
        fail_start(archive_file + ": " + load_problem);

    const std::string backdrop_problem = make_menu_backdrop();
    if (!backdrop_problem.empty())
        fail_start(backdrop_problem);

    // A timedemo takes its ticks from the recording as fast as they run,
    // with no clock and no wait for the retrace.
    if (recording_timed())
        flags.use_vsync = 0;
    else
        start_tick_clock();
    i_begin_play();
}

int run_verify(const std::string &path, std::FILE *out, std::FILE *err)
{
    const std::string problem = start_playing_through();
    if (!problem.empty()) {
        say(err, problem);
        return 1;
    }
    return verify_kept_recording(path, out, err);
}
