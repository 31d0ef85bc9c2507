// SPDX-License-Identifier: MIT
// display_choice.cpp: the display the run asks for, and the window's scale brought to the desktop.
#include "program/display_choice.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "platform/i_desktop.h"
#include "platform/i_message.h"
#include "platform/i_video.h"
#include "program/options.h"

namespace {

// The largest scale whose window, with room around it, fits the desktop; at least 1.
int largest_fitting(int room_w, int room_h, int desktop_w, int desktop_h)
{
    const int n = std::min((desktop_w - room_w) / picture_w, (desktop_h - room_h) / picture_h);
    return std::max(n, 1);
}

}   // namespace

int choose_window_scale(int asked, int desktop_w, int desktop_h, std::string *notice)
{
    const bool desktop_known = desktop_w > 0 && desktop_h > 0;
    if (asked == scale_from_config || (asked == scale_auto && !desktop_known))
        return designed_scale;
    if (asked == scale_auto)
        return largest_fitting(frame_room_w, frame_room_h, desktop_w, desktop_h);
    if (!desktop_known || (picture_w * asked <= desktop_w && picture_h * asked <= desktop_h))
        return asked;

    const int fitting = largest_fitting(0, 0, desktop_w, desktop_h);
    char text[160];
    std::snprintf(text, sizeof text,
                  "a scale of %d (a %dx%d window) does not fit the %dx%d desktop; using %d", asked,
                  picture_w * asked, picture_h * asked, desktop_w, desktop_h, fitting);
    *notice = text;
    return fitting;
}

int choose_fullscreen_scale(bool designed_mode_shown, int desktop_w, int desktop_h)
{
    if (designed_mode_shown)
        return designed_scale;
    return std::max(int(designed_scale), largest_fitting(0, 0, desktop_w, desktop_h));
}

chosen_display choose_display()
{
    // The configuration's choice; the command line's --window or
    // --fullscreen then wins for this run.
    chosen_display choice;
    std::string odd_fullscreen;
    choice.fullscreen = read_fullscreen_choice(&odd_fullscreen);
    if (options.display != display_from_config)
        choice.fullscreen = options.display == display_choose_fullscreen;
    else if (!odd_fullscreen.empty())
        say(stderr, odd_fullscreen);

    // The window's scale: the command line's, else the configuration's,
    // brought to the desktop.  That it had to be brought down is said only
    // when a window is what the player asked for.
    int asked = options.scale;
    if (asked == scale_from_config) {
        std::string problem;
        asked = read_scale_choice(&problem);
        if (!problem.empty())
            say(stderr, problem);
    }
    int desktop_w, desktop_h;
    i_read_desktop_size(&desktop_w, &desktop_h);
    std::string notice;
    choice.window_scale = choose_window_scale(asked, desktop_w, desktop_h, &notice);
    if (!notice.empty() && !choice.fullscreen)
        say(stderr, notice);
    // The display's modes are asked only for full-screen.
    choice.fullscreen_scale = designed_scale;
    if (choice.fullscreen) {
        const bool designed_mode =
            i_desktop_has_mode(picture_w * designed_scale, picture_h * designed_scale);
        choice.fullscreen_scale = choose_fullscreen_scale(designed_mode, desktop_w, desktop_h);
    }
    return choice;
}
