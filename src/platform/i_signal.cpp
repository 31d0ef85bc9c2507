// SPDX-License-Identifier: MIT
// i_signal.cpp: the end signals noted for the loop's head test, and the process ended by the same signal after the library's shutdown.
#include "platform/i_signal.h"

#include <allegro.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "base/flags.h"
#include "platform/i_system.h"

static const int end_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

// When the first end was asked, in milliseconds of the monotonic clock.
static std::atomic<long long> first_ask_ms{0};
static_assert(std::atomic<long long>::is_always_lock_free,
              "first_ask_ms is set from a signal handler");

static sigset_t end_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : end_signals)
        sigaddset(&set, signal_number);
    return set;
}

static void set_default_action(int signal_number)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void i_ask_end_by_signal(int signal_number)
{
    const long long now = i_clock_ms();
    if (quit_request.load() > 0) {
        // The loop has not reached its head since: it is stuck (a display
        // that stopped answering), and only the default action ends it.
        // The signal is blocked while its handler runs, so it lands on return.
        if (now - first_ask_ms.load() > end_patience_ms) {
            set_default_action(signal_number);
            raise(signal_number);
        }
        return;
    }
    first_ask_ms.store(now);
    quit_request.store(signal_number);
}

// At exit, after the library's own shutdown: a game ended by a signal ends
// the process by that signal, so that a shell loop stops on Ctrl-C and a
// session manager sees its SIGTERM obeyed.  SIGQUIT thus still dumps core.
static void end_by_the_signal_that_asked()
{
    const int signal_number = quit_request.load();
    if (signal_number <= 0)
        return;
    std::fflush(nullptr);
    set_default_action(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
}

void i_hold_end_signals()
{
    // A closed pipe on standard output or error is no reason to stop playing.
    signal(SIGPIPE, SIG_IGN);

    // The library's threads start with this mask, so the end signals always
    // reach the main thread.
    const sigset_t set = end_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    // Registered before allegro_init registers its shutdown, so it runs after it.
    std::atexit(end_by_the_signal_that_asked);
}

void i_take_over_end_signals()
{
    // The library's X driver installs handlers for SIGINT, SIGTERM and SIGQUIT
    // that shut it down inside the handler, and abort when the signal lands
    // while its X lock is held.  Ours only take a note.
    struct sigaction action = {};
    action.sa_handler = i_ask_end_by_signal;
    action.sa_mask = end_signal_set();
    action.sa_flags = SA_RESTART;
    for (int signal_number : end_signals)
        sigaction(signal_number, &action, nullptr);

    // Ctrl+Alt+End would send the game a SIGTERM.
    three_finger_flag = FALSE;

    const sigset_t set = end_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
