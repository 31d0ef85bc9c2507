// SPDX-License-Identifier: MIT
// main.cpp: the program: the command line, --scores and --verify, start-up, the main loop until ESC or "QUIT GAME" with the runs watched from the score page, the run entered, the exit status.
#include <allegro.h>

#include <cstdio>

#include "platform/i_display_loss.h"
#include "platform/i_message.h"
#include "platform/i_process.h"
#include "program/loop.h"
#include "program/options.h"
#include "program/pace_report.h"
#include "program/startup.h"
#include "program/watch_run.h"
#include "recording/recorder.h"
#include "recording/verify.h"
#include "scores/run_entry.h"

int main(int argc, char **argv)
{
    i_settle_process();

    // Read before the library starts, so --help and a wrong option need no display.
    switch (read_command_line(argc, argv, stdout, stderr)) {
    case command_line_done:
        return 0;
    case command_line_wrong:
        return 2;
    case command_line_run:
        break;
    }

    // A stack too small would end the program by a signal somewhere deep in the library.
    const std::string short_stack = stack_problem();
    if (!short_stack.empty()) {
        say(stderr, short_stack);
        return 1;
    }

    reset_game_state();
    if (options.show_scores)
        return print_scores(stdout, stderr);
    if (!options.verify_file.empty())
        return run_verify(options.verify_file, stdout, stderr);
    init_game();

    // A run of the table watched from the score page plays between two passes.
    while (run_loop_pass())
        watch_asked_run();
    report_pace_at_end();

    // Nothing is released by hand: the library's shutdown runs at exit.
    clear_keybuf();
    // 0, or 1 when a recording could not be written or a replay went its own way.
    const int status = finish_recording(stdout, stderr);
    // A run that ends in play enters the high-score table, also when a
    // signal ended it (the signal is raised again at exit); the table's
    // troubles leave the status alone.
    enter_finished_run(stderr);
    // A display that went away ends here, with 1, the recording and the run
    // written, and one left stalled for an end signal by that signal.
    i_end_display();
    return status;
}
END_OF_MAIN()
