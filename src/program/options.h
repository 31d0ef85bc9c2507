// SPDX-License-Identifier: MIT
// options.h: the command line, read in the usual GNU form before anything else starts.
#pragma once

#include <cstdio>
#include <string>

#include "config/config.h"

// --window and --fullscreen override the configuration for one run.
enum display_choice {
    display_from_config = -1,
    display_choose_window = 0,
    display_choose_fullscreen = 1
};

struct run_options {
    int display = display_from_config;
    int scale = scale_from_config;
    std::string record_file;     // --record FILE: write the run's input there
    std::string replay_file;     // --replay FILE: show a recorded run in real time
    std::string timedemo_file;   // --timedemo FILE: play a recorded run as fast as it goes
    bool show_scores = false;    // --scores: print the high-score table
    std::string verify_file;     // --verify FILE: play a recording through without a display
    bool force = false;          // --force: --record may write over a file that is no recording
};

// What this run was asked for; all defaults when the command line is empty.
extern run_options options;

enum command_line_result {
    command_line_run,     // go on and start the game
    command_line_done,    // --help or --version answered on out: exit with 0
    command_line_wrong,   // one line on err names what is wrong: exit with 2
};

// Reads argv into options.  Nothing here needs the library or a display.
command_line_result read_command_line(int argc, char **argv, std::FILE *out, std::FILE *err);

// Puts options back to the defaults (program start, tests).
void reset_options();
