// SPDX-License-Identifier: MIT
// i_display_loss.cpp: Xlib's I/O error taken from its exit(), the main thread woken or let out of the display, one line and status 1.
#include "platform/i_display_loss.h"

#include <X11/Xlib.h>

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "game/base/flags.h"
#include "platform/i_message.h"
#include "platform/i_signal.h"
#include "platform/i_whole_file.h"

namespace {

enum phase { phase_starting, phase_playing, phase_closing };
std::atomic<int> run_phase{phase_starting};

std::atomic<bool> gone{false};
std::atomic<bool> ending{false};

bool watching = false;
pthread_t main_thread;

// Set while the main thread is inside i_call_display's call.
sigjmp_buf leave_display;
std::atomic<bool> in_display{false};

// The line, made before it can be needed.
char gone_line[512];
size_t gone_line_size = 0;

bool on_main_thread()
{
    return watching && pthread_equal(pthread_self(), main_thread);
}

// What the main thread does when it learns that the display is gone, in a
// handler or inside Xlib: leave the call it is in, end at once while there
// is nothing to keep, or go on to the loop's head.
void take_the_loss_on_main()
{
    if (in_display.exchange(false))
        siglongjmp(leave_display, 1);
    if (run_phase.load() != phase_playing)
        i_end_display_gone_now();
}

void on_wake(int)
{
    if (gone.load() && on_main_thread())
        take_the_loss_on_main();
}

int on_io_error(Display *)
{
    gone.store(true);
    int nothing_asked = 0;
    quit_request.compare_exchange_strong(nothing_asked, quit_by_display_loss);
    i_wake_signal_thread();
    if (on_main_thread()) {
        take_the_loss_on_main();
        // The main thread in the display outside i_call_display: nothing
        // of the game can be finished from inside Xlib.
        i_end_display_gone_now();
    }
    // Another thread: the main thread ends the game; this one never goes
    // back into Xlib, which would end the process from here.
    i_wake_main_thread();
    for (;;)
        pause();
}

}   // namespace

void i_watch_the_display()
{
    if (watching)
        return;
    main_thread = pthread_self();
    watching = true;
    const std::string line =
        said_line(std::string("the X display ") + XDisplayName(nullptr) + " went away");
    gone_line_size = std::min(line.size(), sizeof gone_line);
    line.copy(gone_line, gone_line_size);

    struct sigaction action = {};
    action.sa_handler = on_wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGRTMIN, &action, nullptr);
    XSetIOErrorHandler(on_io_error);
}

void i_wake_main_thread()
{
    if (watching)
        pthread_kill(main_thread, SIGRTMIN);
}

void i_begin_play()
{
    run_phase.store(phase_playing);
    if (gone.load() && on_main_thread())
        i_end_display_gone_now();
}

bool i_display_gone()
{
    return gone.load();
}

bool i_call_display(void (*call)(void *), void *context)
{
    if (gone.load())
        return false;
    if (sigsetjmp(leave_display, 1) != 0)
        return false;
    in_display.store(true);
    // Gone between the test above and now: the call is not made.
    if (gone.load()) {
        in_display.store(false);
        return false;
    }
    call(context);
    in_display.store(false);
    return true;
}

void i_end_if_display_gone()
{
    run_phase.store(phase_closing);
    if (gone.load())
        i_end_display_gone_now();
}

void i_end_display_gone_now()
{
    // One end: a second thread that gets here waits for the first's.
    if (ending.exchange(true))
        for (;;)
            pause();
    i_end_with_line(gone_line, gone_line_size);
}
