// SPDX-License-Identifier: MIT
// headless.h: the library without a display, and a fixture that gives every test the start state.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/drive.h"

// Every test starts from program-start state: all globals at their start
// values, the generator at its first draw, the run recorded in memory as
// start-up has it, no key held, the pointer at (0, 0) with no button.  The
// library runs with SYSTEM_NONE: memory bitmaps, makecol, the font and
// datafiles work; there is no display, timer or input driver, so tests hold
// the tick's command themselves (support/drive.h).
class headless_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Program start again, as a new run of the program: every global at its
    // start value, recording in memory, and the intro showing, the bitmaps
    // and the archive kept.
    static void start_program_again();

    // Loads an archive into `images` for the test; freed again in TearDown.
    static void load_archive(const char *path);
    // Creates back_buffer and menu_backdrop as start-up does; freed in TearDown.
    static void make_bitmaps();
};

// A test that draws screens: the back buffer and backdrop made as start-up
// makes them, the game's own archive loaded, the intro showing.
class screen_test : public headless_test {
protected:
    void SetUp() override;
};

// Writes bytes to a file; for fixtures.
void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);

// A fresh empty folder under the system's temporary folder.
std::string make_temp_folder();

// A fresh empty folder, removed with all it holds when it goes.
struct temp_folder {
    temp_folder() = default;
    ~temp_folder();
    temp_folder(const temp_folder &) = delete;
    temp_folder &operator=(const temp_folder &) = delete;

    const std::string path = make_temp_folder();   // empty if none could be made
};

// The names in a folder, sorted; none if it cannot be read.
std::vector<std::string> files_in(const std::string &folder);

// Runs fn in a child process and returns its exit status (128 and the
// signal's number if a signal ended it); what fn writes on err goes to
// *err.  The child never returns into the test.
int in_child(const std::function<int(std::FILE *err)> &fn, std::string *err = nullptr);

// Sets or unsets an environment variable for one test and puts it back after.
class scoped_env {
public:
    scoped_env(const char *name, const char *value);
    ~scoped_env();
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;

private:
    const char *name_;
    bool had_;
    std::string old_;
};

// What fn writes to the two streams it is handed, as text.
struct streams_text {
    std::string out, err;
};
streams_text capture_streams(const std::function<void(std::FILE *out, std::FILE *err)> &fn);
