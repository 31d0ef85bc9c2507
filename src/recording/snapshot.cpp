// SPDX-License-Identifier: MIT
// snapshot.cpp: the game's globals by name, address and size, copied into a snapshot and back.
#include "recording/snapshot.h"

#include <allegro.h>

#include <cstring>

#include "game/base/flags.h"
#include "game/base/tick_command.h"
#include "game/front/front_state.h"
#include "game/world/random.h"
#include "game/world/state.h"

namespace {

struct state_part {
    const char *name;
    void *at;
    size_t size;
};

#define STATE_PART(variable)                                                                       \
    {                                                                                              \
#variable, &variable, sizeof variable                                                      \
    }

// Every global the game's updates read or write, but those left out below.
const state_part parts[] = {
    // The flags and the tick's command
    STATE_PART(screen_state),
    STATE_PART(game_running),
    STATE_PART(use_vsync),
    STATE_PART(left_button_down),
    STATE_PART(right_button_down),
    STATE_PART(menu_key_latch),
    STATE_PART(command),
    STATE_PART(generator_state),
    // The front end
    STATE_PART(menu_page),
    STATE_PART(menu_cursor),
    STATE_PART(title_glow),
    STATE_PART(title_glow_rising),
    STATE_PART(title_glow_ticks),
    STATE_PART(intro_scroll),
    STATE_PART(shown_scores),
    STATE_PART(shown_score_count),
    // The player, the camera, the pistols, the level and its clock
    STATE_PART(player_x),
    STATE_PART(player_y),
    STATE_PART(player_vx),
    STATE_PART(player_vy),
    STATE_PART(player_velocity),
    STATE_PART(player_airborne),
    STATE_PART(can_move_left),
    STATE_PART(can_move_right),
    STATE_PART(facing_right),
    STATE_PART(walk_frame),
    STATE_PART(walk_frame_ticks),
    STATE_PART(player_walk_factor),
    STATE_PART(health),
    STATE_PART(armour),
    STATE_PART(score),
    STATE_PART(cam_x),
    STATE_PART(cam_y),
    STATE_PART(cam_tile_x),
    STATE_PART(cam_tile_y),
    STATE_PART(cam_fine_x),
    STATE_PART(cam_fine_y),
    STATE_PART(left_gun_ammo),
    STATE_PART(right_gun_ammo),
    STATE_PART(reload_requested),
    STATE_PART(left_gun_recoil),
    STATE_PART(right_gun_recoil),
    STATE_PART(left_gun_cooldown),
    STATE_PART(right_gun_cooldown),
    STATE_PART(shot_fired),
    STATE_PART(aim_angle),
    STATE_PART(level),
    STATE_PART(level_start_pending),
    STATE_PART(briefing_active),
    STATE_PART(clock_minutes),
    STATE_PART(clock_seconds),
    STATE_PART(clock_millis),
    STATE_PART(no_time_limit),
    STATE_PART(enemy_count),
    STATE_PART(enemies_left),
    // The tables
    STATE_PART(enemy_x),
    STATE_PART(enemy_y),
    STATE_PART(enemy_vx),
    STATE_PART(enemy_vy),
    STATE_PART(enemy_alive),
    STATE_PART(enemy_jump_now),
    STATE_PART(enemy_jump_chance),
    STATE_PART(tile_map),
    STATE_PART(particle_a_x),
    STATE_PART(particle_a_y),
    STATE_PART(particle_a_radius),
    STATE_PART(particle_a_speed),
    STATE_PART(particle_a_accel),
    STATE_PART(particle_a_growth),
    STATE_PART(particle_b_x),
    STATE_PART(particle_b_y),
    STATE_PART(particle_b_radius),
    STATE_PART(particle_b_speed),
    STATE_PART(particle_b_accel),
    STATE_PART(particle_b_growth),
};

#undef STATE_PART

// The globals of the flags, the front end, the world and the drawers that a
// snapshot does not copy, and why.
const char *const left_out[] = {
    "back_buffer",         // the picture: every frame draws all of it afresh
    "images",              // the archive, loaded once at start-up
    "menu_backdrop",       // the same bitmap all run long; its pixels are copied
    "health_shown",        // made by the HUD from health each frame, before it is read
    "armour_shown",        // and from armour
    "floor_strip_angle",   // a constant, made when the program starts
    "shapes",              // the particles' shapes, each worked out from its radius alone
};

// Tables of at least this many bytes are shared between snapshots when unchanged.
const size_t table_bytes = 256;

bool is_table(const state_part &part)
{
    return part.size >= table_bytes;
}

size_t values_size()
{
    size_t size = 0;
    for (const state_part &part : parts)
        if (!is_table(part))
            size += part.size;
    return size;
}

// The backdrop's rows, one after the other, or nothing before it is made.
std::vector<unsigned char> backdrop_pixels()
{
    std::vector<unsigned char> pixels;
    if (!menu_backdrop)
        return pixels;
    const size_t row =
        size_t(menu_backdrop->w) * size_t((bitmap_color_depth(menu_backdrop) + 7) / 8);
    pixels.resize(row * size_t(menu_backdrop->h));
    for (int y = 0; y < menu_backdrop->h; y++)
        std::memcpy(&pixels[row * size_t(y)], menu_backdrop->line[y], row);
    return pixels;
}

void put_backdrop_pixels(const std::vector<unsigned char> &pixels)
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

// The block holding these bytes: before's when it holds the same.
state_block shared_block(const void *bytes, size_t size, const state_block &before)
{
    if (before && before->size() == size && std::memcmp(before->data(), bytes, size) == 0)
        return before;
    const unsigned char *from = static_cast<const unsigned char *>(bytes);
    return std::make_shared<const std::vector<unsigned char>>(from, from + size);
}

bool same_block(const state_block &a, const state_block &b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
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
    // Built aside and swapped in, so that before may be s itself.
    std::vector<state_block> tables;
    s->values.resize(values_size());
    size_t at = 0, table = 0;
    for (const state_part &part : parts) {
        if (is_table(part)) {
            const state_block none;
            const state_block &old =
                before && table < before->tables.size() ? before->tables[table] : none;
            tables.push_back(shared_block(part.at, part.size, old));
            table++;
        } else {
            std::memcpy(&s->values[at], part.at, part.size);
            at += part.size;
        }
    }
    const std::vector<unsigned char> pixels = backdrop_pixels();
    state_block backdrop;
    if (!pixels.empty())
        backdrop =
            shared_block(pixels.data(), pixels.size(), before ? before->backdrop : state_block());
    s->tables.swap(tables);
    s->backdrop = backdrop;
    s->place = recording_place_now();
}

void restore_snapshot(const game_snapshot &s)
{
    size_t at = 0, table = 0;
    for (const state_part &part : parts) {
        if (is_table(part)) {
            const std::vector<unsigned char> &bytes = *s.tables[table++];
            std::memcpy(part.at, bytes.data(), part.size);
        } else {
            std::memcpy(part.at, &s.values[at], part.size);
            at += part.size;
        }
    }
    if (s.backdrop)
        put_backdrop_pixels(*s.backdrop);
    return_to_recording_place(s.place);
}

std::string first_difference(const game_snapshot &a, const game_snapshot &b)
{
    size_t at = 0, table = 0;
    for (const state_part &part : parts) {
        if (is_table(part)) {
            if (!same_block(a.tables[table], b.tables[table]))
                return part.name;
            table++;
        } else {
            if (std::memcmp(&a.values[at], &b.values[at], part.size) != 0)
                return part.name;
            at += part.size;
        }
    }
    if (!same_block(a.backdrop, b.backdrop))
        return "menu_backdrop's pixels";
    if (!same_place(a.place, b.place))
        return "place";
    return "";
}

size_t snapshot_own_bytes(const game_snapshot &s, const game_snapshot *before)
{
    size_t bytes = s.values.size();
    auto own = [&bytes](const state_block &block, const state_block &shared) {
        if (block && block != shared)
            bytes += block->size();
    };
    for (size_t t = 0; t < s.tables.size(); t++)
        own(s.tables[t], before && t < before->tables.size() ? before->tables[t] : state_block());
    own(s.backdrop, before ? before->backdrop : state_block());
    return bytes;
}

std::vector<std::string> snapshot_part_names()
{
    std::vector<std::string> names;
    for (const state_part &part : parts)
        names.push_back(part.name);
    return names;
}

std::vector<std::string> snapshot_left_out_names()
{
    return std::vector<std::string>(std::begin(left_out), std::end(left_out));
}
