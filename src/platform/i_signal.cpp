// SPDX-License-Identifier: MIT
// i_signal.cpp: the end signals taken on a thread of their own, the process ended by the same signal after the library's shutdown, the main thread's wake, and the bounds that end a stuck one.
// Its size is its rules: none of the library's signal handling survives its X driver, and each way
// an end comes (a first ask, a second, one ignored at start, a stuck start-up, a write under way)
// keeps its own bound.
#include "platform/i_signal.h"

#include <X11/Xlib.h>
#include <allegro.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/i_file_commits.h"
#include "platform/i_message.h"
#include "platform/i_process.h"
#include "platform/i_quit.h"
#include "platform/i_system.h"
#include "platform/i_test_hooks.h"
#include "platform/i_whole_file.h"

namespace {

const int end_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

// When the first end was asked, in milliseconds of the monotonic clock.
std::atomic<long long> first_ask_ms{0};
// A second ask: when the end by the default action is due (0: none), and by which signal.
std::atomic<long long> end_due_ms{0};
std::atomic<int> end_due_signal{0};
static_assert(std::atomic<long long>::is_always_lock_free, "set from a signal handler");

// A bound on the running time left, and the line said when it runs out.
struct end_bound {
    std::atomic<bool> on{false};
    std::atomic<long long> after_ms{0};
    std::atomic<const char *> line{nullptr};
    std::atomic<size_t> size{0};
    long long ran_ms = 0;   // counted by the signal thread alone

    void set(long long after, const char *words, size_t words_size)
    {
        after_ms.store(after);
        line.store(words);
        size.store(words_size);
        on.store(true);
    }
};
// Start-up's, and that of a game cut off (i_bound_the_end).
end_bound start_up, cut_off;

const long long start_up_bound =
    i_test_bound_ms("KRELLWICK_TEST_START_UP_BOUND_MS", start_up_bound_ms);
const long long write_patience =
    i_test_bound_ms("KRELLWICK_TEST_FILE_WRITE_PATIENCE_MS", file_write_patience_ms);

pthread_t signal_thread;
std::atomic<bool> signal_thread_runs{false};

// Said when start-up hangs, made before it can.
char start_up_line[512];

pthread_t main_thread;
std::atomic<bool> main_thread_known{false};
void (*main_thread_woken)() = nullptr;

// The main thread's display call: its kind, a count of the calls begun (to
// tell one call from the next), and whether it has been asked to leave.
std::atomic<int> display_call_kind{display_call_none};
std::atomic<unsigned> display_calls_begun{0};
std::atomic<bool> display_call_left{false};

void wake_signal_thread()
{
    if (signal_thread_runs.load())
        pthread_kill(signal_thread, SIGRTMIN);
}

void on_wake(int)
{
    if (i_on_main_thread())
        main_thread_woken();
}

sigset_t end_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : end_signals)
        sigaddset(&set, signal_number);
    return set;
}

void set_default_action(int signal_number)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// The signal raised again with its default action and let through.
void raise_with_default_action(int signal_number)
{
    set_default_action(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
}

// Ends the process at once by the signal's default action, from the signal
// thread: nothing more of the game runs.
[[noreturn]] void end_by_default_action(int signal_number)
{
    i_remove_named_temporaries();
    raise_with_default_action(signal_number);
    _exit(128 + signal_number);
}

// Time that passes while the process runs, not while it is stopped: each
// look counts at most this much of the time since the one before.
const long long longest_step_ms = 500;
const long long look_every_ms = 100;

// On the signal thread, once an end has been asked by a signal: a display
// call of the main thread that has held the end display_stall_ms of running
// time is left, the main thread woken to leave it; the library's shutdown
// is cut short by the signal's default action.
void bound_display_call(long long step)
{
    static unsigned call_seen = 0;
    static long long held_ms = 0;
    const int kind = display_call_kind.load();
    const unsigned call = display_calls_begun.load();
    if (kind == display_call_none || call != call_seen) {
        call_seen = call;
        held_ms = 0;
        return;
    }
    held_ms += step;
    if (held_ms < display_stall_ms)
        return;
    if (kind == display_call_shutdown)
        end_by_default_action(quit_request.load());
    if (!display_call_left.exchange(true))
        i_wake_main_thread();
}

// The thread that takes the end signals, and keeps the bounds.
void *take_signals(void *)
{
    sigset_t waited = end_signal_set();
    sigaddset(&waited, SIGRTMIN);
    long long last_ms = i_clock_ms();
    long long due_ran_ms = 0;
    for (;;) {
        const bool asked_by_signal = quit_request.load() > 0;
        const bool bounded =
            start_up.on.load() || cut_off.on.load() || end_due_ms.load() != 0 || asked_by_signal;
        siginfo_t info;
        int got;
        if (bounded) {
            const timespec look = {0, look_every_ms * 1000000};
            got = sigtimedwait(&waited, &info, &look);
        } else {
            got = sigwaitinfo(&waited, &info);
        }
        const long long now = i_clock_ms();
        const long long step = std::min(std::max(now - last_ms, 0LL), longest_step_ms);
        last_ms = now;

        if (got > 0 && got != SIGRTMIN && !i_ignored_at_start(got))
            if (i_ask_end_by_signal(got))
                i_wake_main_thread();
        if (asked_by_signal)
            bound_display_call(step);

        // A main thread that left the display is on its way to write the run.
        const bool writing = file_writes_under_way.load() > 0 || display_call_left.load();
        for (end_bound *bound : {&start_up, &cut_off}) {
            if (!bound->on.load())
                continue;
            bound->ran_ms += step;
            if (bound->ran_ms >= bound->after_ms.load() + (writing ? write_patience : 0))
                i_end_with_line(bound->line.load(), bound->size.load());
        }
        const long long due = end_due_ms.load();
        if (due != 0 && now >= due) {
            due_ran_ms += step;
            if (!writing || due_ran_ms >= write_patience)
                end_by_default_action(end_due_signal.load());
        }
    }
    return nullptr;
}

// At exit, after the library's own shutdown: a game ended by a signal ends
// the process by that signal, so that a shell loop stops on Ctrl-C and a
// session manager sees its SIGTERM obeyed.  SIGQUIT thus still dumps core.
void end_by_the_signal_that_asked()
{
    const int signal_number = quit_request.load();
    if (signal_number <= 0)
        return;
    std::fflush(nullptr);
    raise_with_default_action(signal_number);
}

void note_end_signal(int signal_number)
{
    if (!i_ignored_at_start(signal_number))
        i_ask_end_by_signal(signal_number);
}

}   // namespace

bool i_ask_end_by_signal(int signal_number)
{
    const long long now = i_clock_ms();
    if (quit_request.load() > 0) {
        // Asked again: the loop has not ended the game since.  It may be
        // stuck (on a display that stopped answering), and only the default
        // action ends it; but a quick second ask gives a game about to end
        // the time to end as asked.
        long long none = 0;
        end_due_signal.store(signal_number);
        end_due_ms.compare_exchange_strong(none,
                                           std::max(now, first_ask_ms.load() + end_patience_ms));
        return false;
    }
    first_ask_ms.store(now);
    // A close button's ask, or a display's going, is taken over: the
    // process then ends by the signal.
    quit_request.store(signal_number);
    return true;
}

std::string i_hold_end_signals()
{
    const std::string line = said_line(std::string("the X display ") + XDisplayName(nullptr) +
                                       " stopped answering during start-up (waited " +
                                       std::to_string(start_up_bound / 1000) + " s)");
    const size_t size = std::min(line.size(), sizeof start_up_line);
    line.copy(start_up_line, size);

    // The main thread, and every thread started after it, holds the end
    // signals; the signal thread holds the wake signal too, to take it.
    const sigset_t ends = end_signal_set();
    pthread_sigmask(SIG_BLOCK, &ends, nullptr);
    sigset_t with_wake = ends, before;
    sigaddset(&with_wake, SIGRTMIN);
    pthread_sigmask(SIG_BLOCK, &with_wake, &before);

    start_up.set(start_up_bound, start_up_line, size);
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 256 * 1024);
    const int error = pthread_create(&signal_thread, &small, take_signals, nullptr);
    pthread_attr_destroy(&small);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (error != 0) {
        start_up.on.store(false);
        pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
        return std::string("cannot start the thread that takes the signals: ") +
               std::strerror(error);
    }
    signal_thread_runs.store(true);

    // Registered before allegro_init registers its shutdown, so it runs after it.
    std::atexit(end_by_the_signal_that_asked);
    return "";
}

void i_take_over_end_signals()
{
    // The library's X driver installs handlers for SIGINT, SIGTERM and SIGQUIT
    // that shut it down inside the handler.  The signals never reach one, as
    // every thread blocks them; should one be sent to a thread that does
    // not, ours only takes a note.
    struct sigaction action = {};
    action.sa_handler = note_end_signal;
    action.sa_mask = end_signal_set();
    action.sa_flags = SA_RESTART;
    for (int signal_number : end_signals) {
        if (i_ignored_at_start(signal_number))
            signal(signal_number, SIG_IGN);
        else
            sigaction(signal_number, &action, nullptr);
    }

    // Ctrl+Alt+End would send the game a SIGTERM.
    three_finger_flag = FALSE;
}

void i_lift_start_up_bound()
{
    start_up.on.store(false);
}

void i_note_display_call(display_call kind)
{
    if (kind != display_call_none)
        display_calls_begun.fetch_add(1);
    display_call_kind.store(kind);
}

bool i_display_call_overdue()
{
    return display_call_left.load();
}

void i_end_by_signal_now()
{
    std::fflush(nullptr);
    end_by_default_action(quit_request.load());
}

void i_bound_the_end(long long after_ms, const char *line, size_t size)
{
    if (!cut_off.on.load())
        cut_off.set(after_ms, line, size);
    wake_signal_thread();
}

void i_note_main_thread(void (*on_woken)())
{
    if (main_thread_known.load())
        return;
    main_thread = pthread_self();
    main_thread_woken = on_woken;
    struct sigaction action = {};
    action.sa_handler = on_wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGRTMIN, &action, nullptr);
    main_thread_known.store(true);
}

void i_wake_main_thread()
{
    if (main_thread_known.load())
        pthread_kill(main_thread, SIGRTMIN);
}

bool i_on_main_thread()
{
    return main_thread_known.load() && pthread_equal(pthread_self(), main_thread);
}
