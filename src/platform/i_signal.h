// SPDX-License-Identifier: MIT
// i_signal.h: the platform edge for signals: the end signals taken on a thread of their own, the main thread woken, and the bounds that end a stuck process.
#pragma once

#include <cstddef>
#include <string>

// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and SIGUSR2 ask for an end: the
// loop ends at the head of its next pass, as on ESC, the library shuts down
// at exit, and then the process ends by the same signal with its default
// action, so the shell sees what ended it.  One that was ignored when the
// program started (nohup, a background job) stays ignored.
//
// From just before allegro_init to the end, every thread holds the end
// signals blocked and one thread of the game's own takes them with
// sigwaitinfo: no signal ever lands in a handler of the library (whose X
// driver shuts the library down inside the handler, or aborts), and the
// thread is there while the library connects to the display, so a signal
// ends a start-up that hangs on it.

enum {
    end_patience_ms = 1000,          // a second ask ends the process this long after the first
    file_write_patience_ms = 5000,   // ...or, while a whole file is being written, this much later
    start_up_bound_ms = 15000,       // the library's start-up and the display's opening, at most
    display_stall_ms = 500,          // an end asked by a signal waits this long on the display
};

// A call of the main thread into the display, which a stalled X server (a
// logout stops it before its processes) holds for ever: one of the loop's,
// which the main thread can leave, or the library's shutdown at exit.
enum display_call { display_call_none, display_call_loop, display_call_shutdown };

// Before allegro_init: blocks the end signals (the library's threads start
// with that mask) and starts the thread that takes them, with the bound on
// start-up running.  "" or the message for the player (a thread that cannot
// start).
std::string i_hold_end_signals();

// After allegro_init: the library's handlers for the end signals give way to
// one that only takes a note, should a signal ever reach a thread; the
// signals ignored at start are ignored again; the library's Ctrl+Alt+End is
// switched off.
void i_take_over_end_signals();

// Start-up is over: its bound ends.
void i_lift_start_up_bound();

// The main thread goes into a call into the display of that kind, or comes
// out of it (display_call_none).  Once an end has been asked by a signal,
// such a call holds it display_stall_ms of running time at most: the main
// thread is then woken to leave a call of the loop (i_display_call_overdue),
// and goes on to enter the run and end by the signal without the display;
// a shutdown that waits so long ends the process by the signal's default
// action.  From the moment the main thread is asked to leave, a second
// signal's end waits for it as for a whole file being written.
void i_note_display_call(display_call kind);

// On the main thread, woken: whether it is to leave the display call it is
// in, an end asked by a signal having waited display_stall_ms on it.  Safe
// in a signal handler.
bool i_display_call_overdue();

// Ends the process at once by the default action of the signal that asked
// the end (standard output flushed first), without the library's shutdown:
// for a game that left a stalled display, once its run is kept.
[[noreturn]] void i_end_by_signal_now();

// What one end signal does: the first is noted in quit_request (true); one
// more while the game has still not ended makes the end by the signal's
// default action due end_patience_ms after the first (at once when that has
// passed), but never while a whole file is being written, for at most
// file_write_patience_ms more (false).
bool i_ask_end_by_signal(int signal_number);

// A game cut off from what it waits on ends within after_ms of its running
// time from now (file_write_patience_ms more while a whole file is being
// written), with the line and status 1 (i_end_with_line).  Running time,
// as for every bound here: the thread that keeps them counts at most half a
// second from one look to the next, so a process stopped does not run out
// of time.  Safe on any thread.
void i_bound_the_end(long long after_ms, const char *line, size_t size);

// From now on the calling thread is the main thread, which can be woken: by
// the signal thread when an end is asked, so that a sleep is cut short, or
// by i_wake_main_thread.  on_woken runs on it then, in a signal handler.
void i_note_main_thread(void (*on_woken)());

// Wakes the main thread; nothing before i_note_main_thread.
void i_wake_main_thread();

// Whether the calling thread is the one i_note_main_thread noted.
bool i_on_main_thread();
