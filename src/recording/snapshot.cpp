// SPDX-License-Identifier: MIT
// snapshot.cpp: the game's state values and the backdrop's pixels copied into a snapshot in pages, and back.
#include "recording/snapshot.h"

#include <allegro.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/state.h"

enum { page_bytes = 512 };
using page = std::array<unsigned char, page_bytes>;

struct kept_pages {
    std::vector<std::shared_ptr<const page>> pages;   // the last one filled up with zeros
};

namespace {

// A value is copied and compared byte for byte, the padding between its
// members too, so that two copies of one state always compare equal.
struct value_bytes {
    const unsigned char *at;
    size_t size;
};

template <typename T> value_bytes bytes_of(const T &value)
{
    static_assert(std::is_trivially_copyable<T>::value, "a state value is its bytes");
    return {reinterpret_cast<const unsigned char *>(&value), sizeof value};
}

size_t page_size(size_t size, size_t p)
{
    return std::min<size_t>(page_bytes, size - p * page_bytes);
}

size_t pages_for(size_t size)
{
    return (size + page_bytes - 1) / page_bytes;
}

bool same_page(const std::shared_ptr<const page> &kept, const value_bytes &v, size_t p)
{
    return std::memcmp(kept->data(), v.at + p * page_bytes, page_size(v.size, p)) == 0;
}

bool holds(const kept_value &kept, const value_bytes &v)
{
    if (kept->pages.size() != pages_for(v.size))
        return false;
    for (size_t p = 0; p < kept->pages.size(); p++)
        if (!same_page(kept->pages[p], v, p))
            return false;
    return true;
}

kept_value keep(const value_bytes &v, const kept_value &before)
{
    if (before && holds(before, v))
        return before;
    auto kept = std::make_shared<kept_pages>();
    for (size_t p = 0; p < pages_for(v.size); p++) {
        if (before && p < before->pages.size() && same_page(before->pages[p], v, p)) {
            kept->pages.push_back(before->pages[p]);
            continue;
        }
        auto copy = std::make_shared<page>();   // zeros past the value's end
        std::memcpy(copy->data(), v.at + p * page_bytes, page_size(v.size, p));
        kept->pages.push_back(copy);
    }
    return kept;
}

// The bytes kept back at at, when it holds size of them.
void copy_back(const kept_value &kept, unsigned char *at, size_t size)
{
    if (!kept || kept->pages.size() != pages_for(size))
        return;
    for (size_t p = 0; p < kept->pages.size(); p++)
        std::memcpy(at + p * page_bytes, kept->pages[p]->data(), page_size(size, p));
}

template <typename T> void put_back(T *value, const kept_value &kept)
{
    copy_back(kept, reinterpret_cast<unsigned char *>(value), bytes_of(*value).size);
}

bool same(const kept_value &a, const kept_value &b)
{
    if (a == b)
        return true;
    if (!a || !b || a->pages.size() != b->pages.size())
        return false;
    for (size_t p = 0; p < a->pages.size(); p++)
        if (a->pages[p] != b->pages[p] && *a->pages[p] != *b->pages[p])
            return false;
    return true;
}

// The bytes kept holds of its own: its pages not shared with before, and
// its table of them.
size_t own_bytes(const kept_value &kept, const kept_value &before)
{
    if (!kept || kept == before)
        return 0;
    size_t bytes = kept->pages.size() * sizeof kept->pages[0];
    for (size_t p = 0; p < kept->pages.size(); p++)
        if (!before || p >= before->pages.size() || kept->pages[p] != before->pages[p])
            bytes += page_bytes;
    return bytes;
}

size_t backdrop_row_bytes()
{
    return size_t(menu_backdrop->w) * size_t((bitmap_color_depth(menu_backdrop) + 7) / 8);
}

// The backdrop's rows, one after the other, or nothing before it is made.
kept_value keep_backdrop(const kept_value &before)
{
    if (!menu_backdrop)
        return nullptr;
    const size_t row = backdrop_row_bytes();
    std::vector<unsigned char> pixels(row * size_t(menu_backdrop->h));
    for (int y = 0; y < menu_backdrop->h; y++)
        std::memcpy(&pixels[row * size_t(y)], menu_backdrop->line[y], row);
    return keep({pixels.data(), pixels.size()}, before);
}

void put_backdrop_back(const kept_value &kept)
{
    if (!menu_backdrop || !kept)
        return;
    const size_t row = backdrop_row_bytes();
    std::vector<unsigned char> pixels(row * size_t(menu_backdrop->h));
    copy_back(kept, pixels.data(), pixels.size());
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
    taken.flags = keep(bytes_of(flags), was.flags);
    taken.front = keep(bytes_of(front), was.front);
    taken.world = keep(bytes_of(world), was.world);
    taken.tile_map = keep(bytes_of(tile_map), was.tile_map);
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
    put_backdrop_back(s.backdrop);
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
    if (!same(a.backdrop, b.backdrop))
        return "menu_backdrop's pixels";
    if (!same_place(a.place, b.place))
        return "place";
    return "";
}

size_t snapshot_own_bytes(const game_snapshot &s, const game_snapshot *before)
{
    const game_snapshot none;
    const game_snapshot &was = before ? *before : none;
    return own_bytes(s.flags, was.flags) + own_bytes(s.front, was.front) +
           own_bytes(s.world, was.world) + own_bytes(s.tile_map, was.tile_map) +
           own_bytes(s.backdrop, was.backdrop);
}
