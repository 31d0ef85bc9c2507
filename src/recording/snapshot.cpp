// SPDX-License-Identifier: MIT
// snapshot.cpp: the game's state values and the backdrop's pixels copied into a snapshot and back.
#include "recording/snapshot.h"

#include <allegro.h>

#include <cstring>
#include <type_traits>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/state.h"

namespace {

// Values are copied and compared byte for byte, the padding between
// members too, so that two copies of one state always compare equal.
template <typename T> kept_value<T> keep(const T &value, const kept_value<T> &before)
{
    static_assert(std::is_trivially_copyable<T>::value, "a state value is its bytes");
    if (before && std::memcmp(before.get(), &value, sizeof value) == 0)
        return before;
    // Made on the heap, never on the stack: the tile map is a megabyte.
    std::shared_ptr<T> copy = std::make_shared<T>();
    std::memcpy(static_cast<void *>(copy.get()), &value, sizeof value);
    return copy;
}

template <typename T> void put_back(T *value, const kept_value<T> &kept)
{
    std::memcpy(static_cast<void *>(value), kept.get(), sizeof *value);
}

template <typename T> bool same(const kept_value<T> &a, const kept_value<T> &b)
{
    return a == b || (a && b && std::memcmp(a.get(), b.get(), sizeof(T)) == 0);
}

template <typename T> size_t own_bytes(const kept_value<T> &kept, const kept_value<T> &before)
{
    return kept && kept != before ? sizeof(T) : 0;
}

// The backdrop's rows, one after the other, or nothing before it is made.
kept_value<std::vector<unsigned char>>
keep_backdrop(const kept_value<std::vector<unsigned char>> &before)
{
    if (!menu_backdrop)
        return nullptr;
    const size_t row =
        size_t(menu_backdrop->w) * size_t((bitmap_color_depth(menu_backdrop) + 7) / 8);
    auto pixels = std::make_shared<std::vector<unsigned char>>(row * size_t(menu_backdrop->h));
    for (int y = 0; y < menu_backdrop->h; y++)
        std::memcpy(&(*pixels)[row * size_t(y)], menu_backdrop->line[y], row);
    if (before && *before == *pixels)
        return before;
    return pixels;
}

void put_backdrop_back(const std::vector<unsigned char> &pixels)
{
    if (!menu_backdrop)
        return;
    const size_t row =
        size_t(menu_backdrop->w) * size_t((bitmap_color_depth(menu_backdrop) + 7) / 8);
    if (pixels.size() != row * size_t(menu_backdrop->h))
        return;
    for (int y = 0; y < menu_backdrop->h; y++)
        std::memcpy(menu_backdrop->line[y], &pixels[row * size_t(y)], row);
}

bool same_place(const recording_place &a, const recording_place &b)
{
    return a.run_at == b.run_at && a.run_ticks_taken == b.run_ticks_taken &&
           a.check_at == b.check_at && a.ticks_played == b.ticks_played && a.command == b.command &&
           a.went_own_way == b.went_own_way;
}

}   // namespace

void take_snapshot(game_snapshot *s, const game_snapshot *before)
{
    // Built aside and moved in, so that before may be s itself.
    const game_snapshot none;
    const game_snapshot &was = before ? *before : none;
    game_snapshot taken;
    taken.flags = keep(flags, was.flags);
    taken.front = keep(front, was.front);
    taken.world = keep(world, was.world);
    taken.tile_map = keep(tile_map, was.tile_map);
    taken.backdrop = keep_backdrop(was.backdrop);
    taken.place = recording_place_now();
    *s = std::move(taken);
}

void restore_snapshot(const game_snapshot &s)
{
    put_back(&flags, s.flags);
    put_back(&front, s.front);
    put_back(&world, s.world);
    put_back(&tile_map, s.tile_map);
    if (s.backdrop)
        put_backdrop_back(*s.backdrop);
    return_to_recording_place(s.place);
}

std::string first_difference(const game_snapshot &a, const game_snapshot &b)
{
    if (!same(a.flags, b.flags))
        return "flags";
    if (!same(a.front, b.front))
        return "front";
    if (!same(a.world, b.world))
        return "world";
    if (!same(a.tile_map, b.tile_map))
        return "tile_map";
    if (!(a.backdrop == b.backdrop || (a.backdrop && b.backdrop && *a.backdrop == *b.backdrop)))
        return "menu_backdrop's pixels";
    if (!same_place(a.place, b.place))
        return "place";
    return "";
}

size_t snapshot_own_bytes(const game_snapshot &s, const game_snapshot *before)
{
    const game_snapshot none;
    const game_snapshot &was = before ? *before : none;
    size_t bytes = own_bytes(s.flags, was.flags) + own_bytes(s.front, was.front) +
                   own_bytes(s.world, was.world) + own_bytes(s.tile_map, was.tile_map);
    if (s.backdrop && s.backdrop != was.backdrop)
        bytes += s.backdrop->size();
    return bytes;
}
