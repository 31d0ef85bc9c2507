// SPDX-License-Identifier: MIT
// pistols.cpp: the pistols and the aim.
#include "game/world/pistols.h"

#include <cmath>

#include "game/base/flags.h"
#include "game/base/tick_command.h"
#include "game/world/state.h"

namespace {

const int32_t recoil_ticks = 100;   // one pistol fires at most once in this many ticks
const int32_t reloaded_rounds = 13;

void count_recoil(uint8_t &recoil, int32_t &cooldown)
{
    if (recoil == 1) {
        cooldown = cooldown + 1;
        if (cooldown == recoil_ticks) {
            recoil = 0;
            cooldown = 0;
        }
    }
}

// A button counts only when it is the only one held; holding it fires once.
void pull_trigger(const tick_command &command, int button, uint8_t was_down, uint8_t &recoil,
                  int32_t &ammo)
{
    if (command.buttons == button && was_down == 0 && recoil == 0 && ammo > 0) {
        recoil = 1;
        ammo = ammo - 1;
        world.shot_fired = 1;
    }
}

}   // namespace

void update_pistols(const tick_command &command)
{
    if (key_held(command, game_key_r))
        world.reload_requested = 1;

    // A reload needs no new press and ignores the recoil period.
    if (world.reload_requested == 1 && command.buttons == 1) {
        world.reload_requested = 0;
        world.left_gun_ammo = reloaded_rounds;
    }
    if (world.reload_requested == 1 && command.buttons == 2) {
        world.reload_requested = 0;
        world.right_gun_ammo = reloaded_rounds;
    }

    count_recoil(world.left_gun_recoil, world.left_gun_cooldown);
    count_recoil(world.right_gun_recoil, world.right_gun_cooldown);

    world.shot_fired = 0;
    pull_trigger(command, 1, flags.left_button_down, world.left_gun_recoil, world.left_gun_ammo);
    pull_trigger(command, 2, flags.right_button_down, world.right_gun_recoil, world.right_gun_ammo);
}

void update_aim(const tick_command &command)
{
    // The pointer's world point, by the integer camera, less the arms' pivot
    // 19 pixels above the feet.
    const double dx = world.cam_x + (command.pointer_x - world.player_x);
    const double dy = world.cam_y + (command.pointer_y - world.player_y + 19);
    // 127 units a half turn, turned into the sprite rotation's range.
    world.aim_angle = std::atan2(dy, dx) * 127 / 3.1415927 + 127 + 133;
}
