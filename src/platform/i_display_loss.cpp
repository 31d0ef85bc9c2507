// SPDX-License-Identifier: MIT
// i_display_loss.cpp: Xlib's I/O error taken from its exit(), the main thread woken or let out of the display, one line and status 1.
#include "platform/i_display_loss.h"

#include <X11/Xlib.h>

#include <setjmp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/i_message.h"
#include "platform/i_quit.h"
#include "platform/i_signal.h"

namespace {

enum phase { phase_starting, phase_playing, phase_closing };
std::atomic<int> run_phase{phase_starting};

std::atomic<bool> gone{false};

// Set while the main thread is inside i_call_display's call.
sigjmp_buf leave_display;
std::atomic<bool> in_display{false};

// The line, made before it can be needed.
char gone_line[512];
size_t gone_line_size = 0;

[[noreturn]] void end_display_gone_now()
{
    i_end_with_line(gone_line, gone_line_size);
}

// What the main thread does when it learns that the display is gone, in a
// handler or inside Xlib: leave the call it is in, end at once while there
// is nothing to keep, or go on to the loop's head.
void take_the_loss_on_main()
{
    if (in_display.exchange(false))
        siglongjmp(leave_display, 1);
    if (run_phase.load() != phase_playing)
        end_display_gone_now();
}

// On the main thread, in the wake's handler.
void on_woken()
{
    if (gone.load())
        take_the_loss_on_main();
}

int on_io_error(Display *)
{
    gone.store(true);
    int nothing_asked = 0;
    quit_request.compare_exchange_strong(nothing_asked, quit_by_display_loss);
    i_bound_the_end(display_gone_bound_ms, gone_line, gone_line_size);
    if (i_on_main_thread()) {
        take_the_loss_on_main();
        // The main thread in the display outside i_call_display: nothing
        // of the game can be finished from inside Xlib.
        end_display_gone_now();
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
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    const std::string line =
        said_line(std::string("the X display ") + XDisplayName(nullptr) + " went away");
    gone_line_size = std::min(line.size(), sizeof gone_line);
    line.copy(gone_line, gone_line_size);
    i_note_main_thread(on_woken);
    XSetIOErrorHandler(on_io_error);
}

void i_begin_play()
{
    i_lift_start_up_bound();
    run_phase.store(phase_playing);
    if (gone.load() && i_on_main_thread())
        end_display_gone_now();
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
        end_display_gone_now();
}
