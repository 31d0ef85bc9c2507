// SPDX-License-Identifier: MIT
// i_process.h: the platform edge for the process itself: its standard descriptors, the signals it starts with, the end of standard output, where it runs from.
#pragma once

#include <string>

// First thing in main, before any file is opened:
//  - descriptors 0, 1 and 2 are open: one closed at start is opened on
//    /dev/null, so that no file of the game lands on it and no message goes
//    into one (when /dev/null cannot be opened the program ends with 1);
//  - the signals ignored at start (nohup, a shell's background job) are
//    noted, so that they stay ignored;
//  - SIGPIPE and SIGXFSZ are ignored: a closed pipe is no reason to stop,
//    and a write past the file-size limit fails and is reported as any
//    other failed write is;
//  - at exit, standard output is closed, and a write to it that failed
//    (a full disk, a closed pipe) ends the program with 1 and one line.
void i_settle_process();

// Whether signal_number was ignored when the program started.
bool i_ignored_at_start(int signal_number);

// Numbers are written and read in the "C" locale's form whatever the
// player's locale, which the library makes the program's when it starts its
// keyboard: after that, LC_NUMERIC goes back to "C".
void i_keep_numbers_plain();

// The program's own path (/proc/self/exe), or "" when it cannot be read.
std::string i_program_path();

// The working folder's full path, or "" when it cannot be told.
std::string i_working_folder();
