// SPDX-License-Identifier: MIT
// i_system.cpp: the tick callback on the library's timer thread, the rest between passes, the retrace wait and the display's first answer.
#include "frame/i_system.h"

#include <allegro.h>
#include <xalleg.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "frame/frame_state.h"

static bool ticks_started = false;

// What the loop last saw of the library's timer (its retrace count and the
// tick callback's calls), and when it last looked (monotonic milliseconds).
// The time since the timer was last seen at work is
// the loop's own account: the steps between its looks, except that a step of
// stop_step_ms or more is a stop of the whole process (Ctrl-Z, a debugger)
// and counts only as the rest it interrupted, so that after a pause the
// library's timer has its turn before it can be taken for silent.  The
// longest such stop since the retrace last kept time is kept apart.
enum { stop_step_ms = 1000 };
static int retrace_seen;
static unsigned tick_calls_seen;
static long long last_look_ms;
static long long silence_ms;
static long long longest_stop_ms;

// How far the ticks delivered lately run ahead of the clock, in microseconds:
// each tick adds a little under its millisecond, and every microsecond that
// passes takes one away.  A timer keeping time leaves it empty (the library's
// ticks run 0.015% fast, hence the margin); a timer catching up a gap fills
// it with the gap's ticks, delivered all at once.  The timer thread alone
// touches these.
enum { tick_weight_us = 990 };
static long long ticks_ahead_us;
static long long last_tick_us;

// Calls of the tick callback, dropped ticks included: the main thread reads
// it to tell a timer still at work from a silent one.
static std::atomic<unsigned> tick_calls{0};

static long long monotonic_us()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long long monotonic_ms()
{
    return monotonic_us() / 1000;
}

void tick_handler()
{
    tick_calls.fetch_add(1);
    const long long now = monotonic_us();
    ticks_ahead_us -= now - last_tick_us;
    if (ticks_ahead_us < 0)
        ticks_ahead_us = 0;
    last_tick_us = now;
    // The gap's first catch_up_limit ticks are caught up; the rest of it
    // passes as a pause would.
    if (ticks_ahead_us >= catch_up_limit * 1000LL)
        return;
    ticks_ahead_us += tick_weight_us;
    tick_counter.fetch_add(1);
}
END_OF_FUNCTION(tick_handler)

void reset_tick_record()
{
    ticks_ahead_us = 0;
    last_tick_us = monotonic_us();
}

void start_ticks()
{
    LOCK_FUNCTION(tick_handler);
    reset_tick_record();
    install_int(tick_handler, 1);
    ticks_started = true;
    retrace_seen = retrace_count;
    tick_calls_seen = tick_calls.load();
    last_look_ms = monotonic_ms();
    silence_ms = 0;
    longest_stop_ms = 0;
}

// The library's timer turns a gap of more than 2^31 of its 1193181 Hz units
// (about 1800 s) into a negative one and then stays silent, retraces and
// callbacks alike, for up to as long again.  Removing and installing it is
// its own way back to a fresh count.  The tick callback is the only one the
// game installs (the X keyboard and mouse run on the library's input thread),
// so it is the only one to put back.  The ticks of the silence, or of the
// stop before it, are counted as the timer would have counted them, up to
// catch_up_limit.
static void restart_library_timer(long long missed_ms)
{
    remove_timer();
    install_timer();
    install_int(tick_handler, 1);
    const long long limit = catch_up_limit;
    tick_counter.fetch_add(static_cast<int>(missed_ms < limit ? missed_ms : limit));
}

// After each of the loop's rests: whether the library's timer still works,
// by its retrace or by the tick callback (which it calls without a retrace
// while it catches up a long gap).  Returns true when it was restarted.
static bool watch_library_timer(int rested_ms)
{
    const long long now = monotonic_ms();
    const long long step = now - last_look_ms;
    last_look_ms = now;
    const bool stopped = step >= stop_step_ms;
    if (stopped && step > longest_stop_ms)
        longest_stop_ms = step;

    if (retrace_count != retrace_seen || tick_calls.load() != tick_calls_seen) {
        retrace_seen = retrace_count;
        tick_calls_seen = tick_calls.load();
        silence_ms = 0;
        // A retrace just after a stop may be the timer's last before it fell
        // silent; the stop is forgotten only once the retrace keeps time.
        if (!stopped)
            longest_stop_ms = 0;
        return false;
    }
    silence_ms += stopped ? rested_ms : step;
    if (silence_ms < timer_silence_limit)
        return false;
    restart_library_timer(silence_ms > longest_stop_ms ? silence_ms : longest_stop_ms);
    retrace_seen = retrace_count;
    tick_calls_seen = tick_calls.load();
    silence_ms = 0;
    longest_stop_ms = 0;
    return true;
}

void rest_between_passes()
{
    if (!ticks_started)
        return;
    rest(5);
    watch_library_timer(5);
}

void wait_for_retrace()
{
    // Other drivers have a retrace of their own, with no such wait.
    if (!ticks_started ||
        (gfx_driver->id != GFX_XWINDOWS && gfx_driver->id != GFX_XWINDOWS_FULLSCREEN)) {
        vsync();
        return;
    }
    const int previous = retrace_count;
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
    while (retrace_count == previous) {
        rest(1);
        if (watch_library_timer(1))
            return;
    }
}

std::string check_display_answers()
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
    std::thread prober([probe]() {
        Display *display = XOpenDisplay(nullptr);
        if (display)
            XCloseDisplay(display);
        std::lock_guard<std::mutex> hold(probe->lock);
        probe->answered = true;
        probe->answered_signal.notify_one();
    });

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
