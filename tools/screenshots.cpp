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
// table, data/krellwick/scores.txt.
#include <allegro.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/flags.h"
#include "base/images.h"
#include "frame/loop.h"
#include "frame/startup.h"
#include "front/front_state.h"
#include "recording/recorder.h"
#include "scores/run_entry.h"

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

bool write_png(BITMAP *picture, const std::string &path)
{
    // Each picture pixel as 2 x 2, as the window at its designed scale shows it.
    const int w = picture->w * 2, h = picture->h * 2;
    std::vector<unsigned char> rgb;
    rgb.reserve(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int c = getpixel(picture, x / 2, y / 2);
            rgb.push_back(static_cast<unsigned char>(getr(c)));
            rgb.push_back(static_cast<unsigned char>(getg(c)));
            rgb.push_back(static_cast<unsigned char>(getb(c)));
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "screenshots: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    std::printf("screenshots: wrote %s\n", path.c_str());
    return true;
}

// Plays the recording from the program's start and takes its screenshots.
bool take_shots(const std::string &recording, const std::vector<shot> &shots,
                const std::string &out)
{
    // A new run of the program, with the bitmaps and the archive kept.
    BITMAP *picture = back_buffer, *backdrop = menu_backdrop;
    DATAFILE *archive = images;
    reset_game_state();
    back_buffer = picture;
    menu_backdrop = backdrop;
    images = archive;
    show_kept_scores();
    clear_bitmap(back_buffer);
    clear_bitmap(menu_backdrop);
    screen_state = screen_intro;
    use_vsync = 0;   // nothing to wait for without a display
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
        if (!write_png(back_buffer, out + "/" + s.name + ".png"))
            return false;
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
    // The score page shows the made-up table beside the screenshots' own table.
    const std::string data =
        (std::filesystem::path(argv[2]).parent_path() / "data").lexically_normal().string();
    setenv("XDG_DATA_HOME", std::filesystem::absolute(data).c_str(), 1);

    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "screenshots: cannot start the library\n");
        return 1;
    }
    set_color_depth(16);
    reset_game_state();
    back_buffer = create_bitmap(320, 240);
    menu_backdrop = create_bitmap(100, 100);
    images = load_datafile(argv[1]);
    if (!back_buffer || !menu_backdrop || !images) {
        std::fprintf(stderr, "screenshots: cannot load %s\n", argv[1]);
        return 1;
    }
    for (const auto &recording : shots)
        if (!take_shots(recording.first, recording.second, argv[3]))
            return 1;
    return 0;
}
