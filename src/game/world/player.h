// SPDX-License-Identifier: MIT
// player.h: the player's facing, walk, jump, fall, wall and floor tests, and the camera.
#pragma once

struct tick_command;

void update_player(const tick_command &command);   // last step of the world update on a play tick
