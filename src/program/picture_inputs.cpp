// SPDX-License-Identifier: MIT
// picture_inputs.cpp: what a frame's drawing reads, kept from the last frame drawn, so that a picture that does not change is not drawn again.
#include "program/picture_inputs.h"

#include <allegro.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/base/bindings.h"
#include "game/base/flags.h"
#include "game/base/tick_command.h"
#include "game/command_builder.h"
#include "game/front/front_state.h"
#include "game/front/run_cursor.h"
#include "game/render/level_texts_draw.h"
#include "game/render/tile_map_draw.h"
#include "game/world/state.h"
#include "recording/recorder.h"
#include "recording/viewer.h"

namespace {

// The time bar as draw_time_bar reads it; nothing of it while it is hidden.
struct time_bar_reading {
    bool shown = false, paused = false;
    int speed = 0;
    int64_t at = 0, length = 0;
};

bool operator==(const time_bar_reading &a, const time_bar_reading &b)
{
    return a.shown == b.shown && a.paused == b.paused && a.speed == b.speed && a.at == b.at &&
           a.length == b.length;
}

time_bar_reading read_time_bar()
{
    if (!time_bar_shown)
        return {};
    return {true, viewer_paused, viewer_speed, recording_ticks_played(), recording_length()};
}

// The state values are compared byte for byte, padding and all, as a
// snapshot copies them: a copy compares equal, and a value that only seems
// the same (its padding written by a restore) is at worst drawn once more.
template <typename T> bool same_bytes(const T &a, const T &b)
{
    static_assert(std::is_trivially_copyable<T>::value, "a value is its bytes");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename T> void copy_bytes(T *to, const T &from)
{
    static_assert(std::is_trivially_copyable<T>::value, "a value is its bytes");
    std::memcpy(static_cast<void *>(to), &from, sizeof from);
}

// Whether the game screen shows a briefing: its backdrop hides the world,
// the map, the HUD and so the command, and of the world only its texts show.
bool world_hidden()
{
    return flags.screen_state == screen_game && briefing_hides_world();
}

struct kept_inputs {
    bool world_hidden;
    level_texts_shown texts;
    world_state world;
    screen_flags flags;
    front_state front;
    map_view map;
    key_bindings keys;
    tick_command command;
    time_bar_reading bar;
    int32_t run_cursor;   // the score page's, outside the state
    std::string run_note;
    std::vector<unsigned char> backdrop;   // its rows one after the other; none before it is made
};

std::unique_ptr<kept_inputs> kept;   // none before the first frame

size_t backdrop_row_bytes()
{
    return size_t(menu_backdrop->w) * size_t((bitmap_color_depth(menu_backdrop) + 7) / 8);
}

bool same_backdrop(const std::vector<unsigned char> &bytes)
{
    if (!menu_backdrop)
        return bytes.empty();
    const size_t row = backdrop_row_bytes();
    if (bytes.size() != row * size_t(menu_backdrop->h))
        return false;
    for (int y = 0; y < menu_backdrop->h; y++)
        if (std::memcmp(&bytes[row * size_t(y)], menu_backdrop->line[y], row) != 0)
            return false;
    return true;
}

void copy_backdrop(std::vector<unsigned char> *bytes)
{
    bytes->clear();
    if (!menu_backdrop)
        return;
    const size_t row = backdrop_row_bytes();
    for (int y = 0; y < menu_backdrop->h; y++)
        bytes->insert(bytes->end(), menu_backdrop->line[y], menu_backdrop->line[y] + row);
}

}   // namespace

bool picture_inputs_changed()
{
    if (!kept)
        return true;
    // Written by the updates, read by no drawer.
    kept->world.generator_state = world.generator_state;
    kept->flags.ticks_of_play = flags.ticks_of_play;
    if (!same_bytes(kept->flags, flags) || !same_bytes(kept->front, front) ||
        !same_bytes(kept->keys, key_controls) || !(kept->bar == read_time_bar()) ||
        kept->run_cursor != run_cursor || kept->run_note != run_note ||
        !same_backdrop(kept->backdrop) || kept->world_hidden != world_hidden())
        return true;
    if (kept->world_hidden)
        return !(kept->texts == level_texts_now());
    const map_view map = view_of_map();
    return !same_bytes(kept->world, world) || !same_bytes(kept->map, map) ||
           kept->command != last_tick_command();
}

void keep_picture_inputs()
{
    if (!kept)
        kept = std::make_unique<kept_inputs>();
    kept->world_hidden = world_hidden();
    kept->texts = level_texts_now();
    copy_bytes(&kept->world, world);
    copy_bytes(&kept->flags, flags);
    copy_bytes(&kept->front, front);
    kept->map = view_of_map();
    copy_bytes(&kept->keys, key_controls);
    kept->command = last_tick_command();
    kept->bar = read_time_bar();
    kept->run_cursor = run_cursor;
    kept->run_note = run_note;
    copy_backdrop(&kept->backdrop);
}

void forget_picture_inputs()
{
    kept.reset();
}
