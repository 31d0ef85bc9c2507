// SPDX-License-Identifier: MIT
// i_display_probe.h: the platform edge for asking whether the X display answers: one connection opened and closed on a thread of its own, waited for at most a bound.
#pragma once

enum display_answer {
    display_answers,   // a connection opened
    display_refuses,   // a connection was refused (no server, no access)
    display_silent,    // nothing within the bound
    display_unasked,   // no thread could start to ask
};

struct display_probe {
    display_answer answer;
    int thread_error;   // for display_unasked, why the thread could not start
};

// Opens and closes one connection to the X display of DISPLAY, and waits
// at most wait_ms for it: XOpenDisplay itself has no time limit.  A probe
// that ends in time is joined, since a thread left alive could take a
// signal meant for the main thread; one left waiting ends with the process.
display_probe i_probe_display(long long wait_ms);
