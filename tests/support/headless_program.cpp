// SPDX-License-Identifier: MIT
// headless_program.cpp: starting the library and the program without a display, and the picture written as PNG.
#include "support/headless_program.h"

#include <allegro.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/base/flags.h"
#include "game/base/images.h"
#include "game/front/front_state.h"
#include "program/startup.h"
#include "recording/recorder.h"

// Brings the game up without a display for command-line programs and saves its pictures. The
// library must be started before the program, since the bitmaps need it and take the colour depth
// set here; start_headless_recording keeps that order and then begins recording. The start
// functions end the process on failure, while write_picture_png returns false and leaves the
// choice to its caller.
void start_headless_library(const char *who)
{
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "%s: cannot start the library\n", who);
        std::exit(1);
    }
    set_color_depth(16);
}

void start_headless_program(const char *archive_path, const char *who)
{
    static BITMAP *picture = create_bitmap(320, 240);
    static BITMAP *backdrop = create_bitmap(100, 100);
    static DATAFILE *archive = archive_path ? load_datafile(archive_path) : nullptr;
    if (!picture || !backdrop || (archive_path && !archive)) {
        std::fprintf(stderr, "%s: cannot load %s\n", who, archive_path ? archive_path : "bitmaps");
        std::exit(1);
    }
    reset_game_state();
    back_buffer = picture;
    menu_backdrop = backdrop;
    images = archive;
    // A run's pictures start the same way every time, so its frames do too.
    clear_bitmap(back_buffer);
    clear_bitmap(menu_backdrop);
    flags.screen_state = screen_intro;
}

void start_headless_recording(const char *path, const char *who)
{
    start_headless_library(who);
    start_headless_program(nullptr, who);
    const std::string problem = begin_recording(recording_record, path);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", who, problem.c_str());
        std::exit(1);
    }
}

bool write_picture_png(BITMAP *picture, const std::string &path, int scale, const char *who)
{
    const int w = picture->w * scale, h = picture->h * scale;
    std::vector<unsigned char> rgb;
    rgb.reserve(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Integer division repeats each pixel: at scale 3, x from 0 to 2 reads source column
            // 0, and a 320 x 240 picture becomes 960 x 720. getr, getg and getb decode by the
            // current colour depth, so the picture must have that depth.
            const int c = getpixel(picture, x / scale, y / scale);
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
    // A row stride of 0 tells libpng that the rows are packed without padding, as the loop above
    // fills them.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s: %s\n", who, path.c_str(), image.message);
        return false;
    }
    return true;
}
