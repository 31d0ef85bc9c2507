// SPDX-License-Identifier: MIT
// checkpoint.cpp: reading the checkpoint values from the world, the menu and the flags, and comparing a check.
#include "recording/checkpoint.h"

#include <cstdint>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/state.h"

namespace {

// A digest of the enemy table in play: where each enemy stands and whether
// it lives.  Any difference in their moves shows in it at once.
double enemies_digest()
{
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const void *data, size_t size) {
        const unsigned char *bytes = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; i++)
            hash = (hash ^ bytes[i]) * 16777619u;
    };
    for (int i = 1; i <= world.enemy_count && i <= max_enemies; i++) {
        mix(&world.enemy_x[i], sizeof world.enemy_x[i]);
        mix(&world.enemy_y[i], sizeof world.enemy_y[i]);
        mix(&world.enemy_alive[i], sizeof world.enemy_alive[i]);
    }
    return double(hash);
}

// In the order of checkpoint_values.
double (*const readers[checkpoint_value_count])() = {
    [] { return double(flags.screen_state); },
    [] { return double(front.menu_cursor); },
    [] { return double(world.level); },
    [] { return double(world.briefing_active); },
    [] { return double(world.score); },
    [] { return double(world.enemies_left); },
    [] { return clock_value(world.clock_minutes, world.clock_seconds, world.clock_millis); },
    [] { return double(world.player_x); },
    [] { return double(world.player_y); },
    [] { return double(world.health); },
    [] { return double(world.armour); },
    [] { return double(world.left_gun_ammo); },
    [] { return double(world.right_gun_ammo); },
    [] { return double(world.generator_state); },
    enemies_digest,
    [] { return double(world.enemy_count); },
    [] { return double(world.player_vx); },
    [] { return double(world.player_vy); },
    [] { return double(world.player_airborne); },
    [] { return double(world.reload_requested); },
    [] { return double(world.shot_fired); },
    [] { return world.aim_angle; },
};

}   // namespace

double read_checkpoint_value(int v)
{
    return readers[v]();
}

void read_checkpoint_values(double values[checkpoint_value_count])
{
    for (int v = 0; v < checkpoint_value_count; v++)
        values[v] = readers[v]();
}

std::string failed_check(const world_check &check)
{
    const checkpoint_value &value = checkpoint_values[check.value];
    const double now = read_checkpoint_value(check.value);
    if (now >= check.low && now <= check.high)
        return "";
    std::string text = std::string(value.name) + " " + format_value(value.kind, now) +
                       ", recorded " + format_value(value.kind, check.low);
    if (check.high != check.low)
        text += " to " + format_value(value.kind, check.high);
    return text;
}
