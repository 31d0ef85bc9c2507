// SPDX-License-Identifier: MIT
// i_child_trial.h: the platform edge for a trial in a child process: a judge run there under bounds, and how the child ended.
#pragma once

#include <string>

// What a trial may take.  Work is bounded by the child's own processor
// time, so that a busy machine does not turn a slow but honest trial into a
// refusal; a child that stops working without ending (deadlocked on its own
// heap) is ended once it has had no processor time for a while, not
// counting the time it waited for a processor (a busy machine); running
// time is the last resort.  Running time is the game's own: each look at the
// child counts at most a tenth of a second since the one before, and what
// the child said is read before any time is judged, so a game stopped
// (SIGSTOP, Ctrl-Z, a debugger) does not run a trial out of time.
struct trial_bounds {
    unsigned long long address_space_bytes;   // more than the child held when judging began
    long cpu_ms;
    long stalled_ms;              // no processor time at all for this long...
    long stall_judged_after_ms;   // ...once the trial has run this long, is a hang
    long running_ms;
};

enum trial_end {
    trial_judged,            // the judge gave its verdict
    trial_worked_too_long,   // more processor time than its bound
    trial_hung,              // it stalled, or ran out of running time
    trial_killed,            // a signal ended it (a crash): signal_number says which
    trial_failed,            // it ended without a verdict
    trial_not_started,       // no child could be made: error says why
};

struct trial_outcome {
    trial_end end = trial_failed;
    std::string verdict;                         // what the judge (or prepare) said
    unsigned long long address_space_peak = 0;   // what judging added to the child's, at its peak
    int signal_number = 0;
    int error = 0;
};

// Runs prepare() and then judge() in a child process and waits for the
// child within bounds, killing it when it overruns.  The child is silent
// (its standard output and error go to /dev/null, and it dumps no core),
// dies with the parent, takes every signal by its default action and runs
// none of the parent's exit handlers.  A verdict from prepare, which runs
// unbounded, is the trial's, and judge does not run; judge runs under the
// bound on address space, never above the process's own limit.  It forks:
// call it while the program is one thread.
trial_outcome i_run_child_trial(std::string (*prepare)(), std::string (*judge)(),
                                const trial_bounds &bounds);
