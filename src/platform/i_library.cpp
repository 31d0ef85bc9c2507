// SPDX-License-Identifier: MIT
// i_library.cpp: the display's first answer awaited, then the library started with the window's name, the signals, the desktop, the keyboard and the mouse, each in its turn.
#include "platform/i_library.h"

#include <X11/Xlib.h>
#include <allegro.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/i_desktop.h"
#include "platform/i_display_events.h"
#include "platform/i_display_loss.h"
#include "platform/i_input.h"
#include "platform/i_process.h"
#include "platform/i_signal.h"

std::string i_check_display_answers()
{
    // The probe runs on a thread of its own, since XOpenDisplay has no time
    // limit.  An answered probe is joined: a thread left alive could take a
    // signal meant for the main thread.  One left waiting ends with the process.
    struct probe_state {
        std::mutex lock;
        std::condition_variable answered_signal;
        bool answered = false;
    };
    auto probe = std::make_shared<probe_state>();

    XInitThreads();
    // From the first connection on, a display that goes away ends the game
    // in one line, not through Xlib's exit().
    i_watch_the_display();
    std::thread prober;
    try {
        prober = std::thread([probe]() {
            Display *display = XOpenDisplay(nullptr);
            if (display)
                XCloseDisplay(display);
            std::lock_guard<std::mutex> hold(probe->lock);
            probe->answered = true;
            probe->answered_signal.notify_one();
        });
    } catch (const std::system_error &error) {
        return std::string("cannot start a thread to reach the X display: ") +
               std::strerror(error.code().value());
    }

    std::unique_lock<std::mutex> hold(probe->lock);
    if (probe->answered_signal.wait_for(hold, std::chrono::seconds(display_answer_seconds),
                                        [&probe]() { return probe->answered; })) {
        hold.unlock();
        prober.join();
        return "";
    }
    prober.detach();
    return std::string("the X display ") + XDisplayName(nullptr) + " does not answer (waited " +
           std::to_string(display_answer_seconds) + " s)";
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
