// SPDX-License-Identifier: MIT
// screenshots.cpp: the README's screenshots, each the frame the game draws at a fixed tick of a recording, as PNG.
//
//   screenshots ARCHIVE TABLE OUT_FOLDER
//
// TABLE (docs/screenshots/screenshots.txt) has a line "NAME RECORDING TICK"
// a screenshot; "#" begins a comment.  RECORDING is a path from the table's
// folder.  Each recording is played from the program's start through the
// loop's own tick, as --replay plays it, without a display; after TICK ticks
// the game's own draw_frame draws the 320 x 240 picture, and OUT_FOLDER gets
// NAME.png, every picture pixel doubled as in the 640 x 480 window.  The
// same recording and the same game give the same bytes on every run.  A
// recording the game no longer plays as recorded is refused with the
// replay's own message.  The high-score table shown is the one beside the
// table, data/krellwick/scores.txt, proven from a copy of that folder.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "scores/run_entry.h"
#include "support/headless_program.h"

namespace {

struct shot {
    std::string name;
    long long tick;
};

// The table's screenshots by recording, each recording's in the order of their ticks.
bool read_table(const std::string &path, std::map<std::string, std::vector<shot>> *shots)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "screenshots: cannot read %s\n", path.c_str());
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        shot s;
        std::string recording, extra;
        if (!(words >> s.name))
            continue;
        if (!(words >> recording >> s.tick) || (words >> extra) || s.tick < 0) {
            std::fprintf(stderr, "screenshots: %s line %d: not \"NAME RECORDING TICK\"\n",
                         path.c_str(), number);
            return false;
        }
        std::vector<shot> &list = (*shots)[(folder / recording).lexically_normal().string()];
        auto at = list.begin();
        while (at != list.end() && at->tick <= s.tick)
            ++at;
        list.insert(at, s);
    }
    return true;
}

// Plays the recording from the program's start and takes its screenshots.
bool take_shots(const char *archive, const std::string &recording, const std::vector<shot> &shots,
                const std::string &out)
{
    // A new run of the program, with the bitmaps and the archive kept.
    start_headless_program(archive, "screenshots");
    show_kept_scores();
    flags.use_vsync = 0;   // nothing to wait for without a display
    const std::string problem = begin_recording(recording_replay, recording);
    if (!problem.empty()) {
        std::fprintf(stderr, "screenshots: %s\n", problem.c_str());
        return false;
    }
    long long ticks = 0;
    for (const shot &s : shots) {
        while (ticks < s.tick && !recording_over()) {
            run_tick();
            ticks++;
        }
        if (ticks < s.tick) {
            // The replay's own verdict says whether it went its own way.
            const int status = finish_recording(stdout, stderr);
            std::fprintf(stderr, "screenshots: %s: %s before tick %lld of %s\n", s.name.c_str(),
                         status ? "the game no longer plays it as recorded" : "it ends", s.tick,
                         recording.c_str());
            return false;
        }
        draw_frame(back_buffer);
        // Each picture pixel as 2 x 2, as the window at its designed scale shows it.
        const std::string path = out + "/" + s.name + ".png";
        if (!write_picture_png(back_buffer, path, 2, "screenshots"))
            return false;
        std::printf("screenshots: wrote %s\n", path.c_str());
    }
    reset_recording();
    return true;
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshots ARCHIVE TABLE OUT_FOLDER\n");
        return 2;
    }
    std::map<std::string, std::vector<shot>> shots;
    if (!read_table(argv[2], &shots))
        return 1;
    // The score page shows the made-up table beside the screenshots' own
    // table, from a copy (the links followed), so that the proofs the game
    // writes beside it stay out of the source tree.
    const std::filesystem::path data = std::filesystem::path(argv[2]).parent_path() / "data";
    const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                       ("krellwick-screenshots-" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::copy(data, copy, std::filesystem::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "screenshots: cannot copy %s: %s\n", data.c_str(),
                     error.message().c_str());
        return 1;
    }
    setenv("XDG_DATA_HOME", copy.c_str(), 1);

    start_headless_library("screenshots");
    int status = 0;
    for (const auto &recording : shots)
        if (!take_shots(argv[1], recording.first, recording.second, argv[3])) {
            status = 1;
            break;
        }
    std::filesystem::remove_all(copy, error);
    return status;
}
