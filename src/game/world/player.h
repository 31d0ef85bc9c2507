// SPDX-License-Identifier: MIT
// player.h: the player's facing, walk, jump, fall, wall and floor tests, and the camera.
#pragma once

void update_player();   // last step of the world update on a play tick
