// SPDX-License-Identifier: MIT
// i_library.cpp: the display's first answer awaited, then the library started with the window's name, the signals, the desktop, the keyboard and the mouse, each in its turn.
#include "platform/i_library.h"

#include <X11/Xlib.h>
#include <allegro.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/i_desktop.h"
#include "platform/i_display_events.h"
#include "platform/i_display_loss.h"
#include "platform/i_display_probe.h"
#include "platform/i_input.h"
#include "platform/i_process.h"
#include "platform/i_signal.h"
#include "platform/i_test_hooks.h"
#include "platform/i_window_loss.h"

std::string i_check_display_answers()
{
    XInitThreads();
    // From the first connection on, a display that goes away ends the game
    // in one line, not through Xlib's exit(), and so does a window destroyed.
    i_watch_the_display();
    i_take_x_errors();
    // A refusal is the library's to report.
    const long long answer_ms =
        i_test_bound_ms("KRELLWICK_TEST_DISPLAY_ANSWER_MS", display_answer_seconds * 1000LL);
    const display_probe probe = i_probe_display(answer_ms);
    if (probe.answer == display_unasked)
        return std::string("cannot start a thread to reach the X display: ") +
               std::strerror(probe.thread_error);
    if (probe.answer == display_silent)
        return std::string("the X display ") + XDisplayName(nullptr) + " does not answer (waited " +
               std::to_string(answer_ms / 1000) + " s)";
    return "";
}

// 0 when a thread can start now, else the reason it cannot.
static int thread_refusal()
{
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &error) {
        return error.code().value();
    }
    return 0;
}

// The library says nothing when no X display answers, the usual reason, nor
// when its background thread cannot start (a seccomp filter, a process limit).
static std::string library_failure()
{
    if (allegro_error[0])
        return allegro_error;
    if (const int error = thread_refusal())
        return std::string("a thread could not start (") + std::strerror(error) + ")";
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no X display (DISPLAY is not set)";
    return std::string("no usable X display at DISPLAY=") + display;
}

std::string i_start_library()
{
    i_name_the_window();
    const std::string held = i_hold_end_signals();
    if (!held.empty())
        return held;
    if (allegro_init() != 0)
        return std::string("cannot start the Allegro library: ") + library_failure();
    i_take_over_end_signals();
    i_join_the_desktop();
    // The game's ticks and retraces come from the monotonic clock, and
    // nothing the game uses needs the library's timer, whose thread would
    // wake dozens of times a second: it is not installed.
    i_hold_library_thread();
    install_keyboard();
    i_note_key_presses();
    // The keyboard made the player's locale the program's; numbers stay plain.
    i_keep_numbers_plain();
    install_mouse();
    set_color_depth(16);
    return "";
}
