// SPDX-License-Identifier: MIT
// headless_program.h: the game as a program without a display, for the tools and the benchmarks: the library started, a fresh start with the pictures kept, a picture saved as PNG.
#pragma once

#include <string>

struct BITMAP;

// Starts the library without a display (SYSTEM_NONE) at 16-bit colour: memory
// bitmaps, the font and datafiles work.  When it cannot, says so in one line
// on standard error, `who` naming the program, and ends the program with 1.
void start_headless_library(const char *who);

// Program-start state: every global at its start value and the intro showing,
// with the 320 x 240 picture and the menu backdrop (made at the first call,
// kept and cleared after) and the archive at archive_path (loaded at the first
// call; none when it is null).  When they cannot be had, says so and ends the
// program with 1.
void start_headless_program(const char *archive_path, const char *who);

// The library and a fresh program without an archive, recording from its
// first tick into path as --record does.  When it cannot, says so and ends
// the program with 1.
void start_headless_recording(const char *path, const char *who);

// Writes the picture to path as PNG, each of its pixels scale x scale.  False,
// and one line on standard error, when it cannot.
bool write_picture_png(BITMAP *picture, const std::string &path, int scale, const char *who);
