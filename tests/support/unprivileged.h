// SPDX-License-Identifier: MIT
// unprivileged.h: a player who is not root, for the tests whose file modes must hold when the suite runs as root.
#pragma once

// The user such a player is: nobody.
enum { unprivileged_uid = 65534, unprivileged_gid = 65534 };

// In a child (in_child): running as root, becomes nobody, with no other
// groups, so that file modes hold for it; as anyone else, stays who it is.
// False when the switch failed.  The folders it goes through must let
// others pass (0711).
bool play_as_unprivileged();
