// SPDX-License-Identifier: MIT
// i_system.cpp: the monotonic clock, a sleep for a span of it, and the display's first answer.
#include "platform/i_system.h"

#include <X11/Xlib.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/i_display_loss.h"
#include "platform/i_test_hooks.h"

long long i_clock_us()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long long i_clock_ms()
{
    return i_clock_us() / 1000;
}

void i_sleep_us(long long duration)
{
    if (duration <= 0)
        return;
    struct timespec span;
    span.tv_sec = static_cast<time_t>(duration / 1000000);
    span.tv_nsec = static_cast<long>(duration % 1000000) * 1000;
    // A signal cuts the sleep short, so that an end asked for is seen at once.
    nanosleep(&span, nullptr);
}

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

    const long long answer_ms =
        i_test_bound_ms("KRELLWICK_TEST_DISPLAY_ANSWER_MS", display_answer_seconds * 1000);
    std::unique_lock<std::mutex> hold(probe->lock);
    if (probe->answered_signal.wait_for(hold, std::chrono::milliseconds(answer_ms),
                                        [&probe]() { return probe->answered; })) {
        hold.unlock();
        prober.join();
        return "";
    }
    prober.detach();
    return std::string("the X display ") + XDisplayName(nullptr) + " does not answer (waited " +
           std::to_string(answer_ms / 1000) + " s)";
}
