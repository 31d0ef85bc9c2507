// SPDX-License-Identifier: MIT
// i_display_loss.cpp: Xlib's I/O error taken from its exit(), the main thread woken or let out of the display, one line and status 1; a stalled display left for an end signal.
#include "platform/i_display_loss.h"

#include <X11/Xlib.h>

#include <setjmp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/i_display_probe.h"
#include "platform/i_message.h"
#include "platform/i_quit.h"
#include "platform/i_signal.h"

namespace {

enum phase { phase_starting, phase_playing, phase_closing };
std::atomic<int> run_phase{phase_starting};

std::atomic<bool> gone{false};
// The main thread left a display that stalled while an end signal waited:
// the display is not called again, and the process ends by the signal.
std::atomic<bool> left{false};

// Set while the main thread is inside i_call_display's call.
sigjmp_buf leave_display;
std::atomic<bool> in_display{false};

// The lines, made before they can be needed: the display gone, and a
// display still there that closed the game's connection.
char gone_line[512];
size_t gone_line_size = 0;
char closed_line[512];
size_t closed_line_size = 0;

// How long the end waits for a display that closed the connection to answer a new one.
const long long closed_probe_ms = 1000;

template <size_t capacity>
void make_line(const std::string &message, char (&line)[capacity], size_t *size)
{
    const std::string said = said_line(message);
    *size = std::min(said.size(), capacity);
    said.copy(line, *size);
}

[[noreturn]] void end_display_gone_now()
{
    i_end_with_line(gone_line, gone_line_size);
}

// The end on the main thread outside any handler, where a new connection can
// be tried: the server ends the connections of a client killed by another
// (XKillClient) as it ends them all when it dies, so only a new one tells
// whether the display is still there.
[[noreturn]] void end_display_lost_now()
{
    if (i_probe_display(closed_probe_ms).answer == display_answers)
        i_end_with_line(closed_line, closed_line_size);
    end_display_gone_now();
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
    if (gone.load()) {
        take_the_loss_on_main();
    } else if (i_display_call_overdue() && in_display.exchange(false)) {
        left.store(true);
        siglongjmp(leave_display, 1);
    }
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
    const std::string display = XDisplayName(nullptr);
    make_line("the X display " + display + " went away", gone_line, &gone_line_size);
    make_line("the connection to the X display " + display +
                  " was closed by the server or by another client",
              closed_line, &closed_line_size);
    i_note_main_thread(on_woken);
    XSetIOErrorHandler(on_io_error);
}

void i_begin_play()
{
    i_lift_start_up_bound();
    run_phase.store(phase_playing);
    if (gone.load() && i_on_main_thread())
        end_display_lost_now();
}

bool i_call_display(void (*call)(void *), void *context)
{
    if (gone.load() || left.load())
        return false;
    if (sigsetjmp(leave_display, 1) != 0) {
        i_note_display_call(display_call_none);
        return false;
    }
    in_display.store(true);
    i_note_display_call(display_call_loop);
    // Gone between the test above and now: the call is not made.
    if (gone.load()) {
        in_display.store(false);
        i_note_display_call(display_call_none);
        return false;
    }
    call(context);
    in_display.store(false);
    i_note_display_call(display_call_none);
    return true;
}

void i_end_display()
{
    run_phase.store(phase_closing);
    if (gone.load())
        end_display_lost_now();
    // The library's shutdown would wait on the display, as the loop did.
    if (left.load())
        i_end_by_signal_now();
    i_note_display_call(display_call_shutdown);
}
