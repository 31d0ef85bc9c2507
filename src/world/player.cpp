// player.cpp: the player's movement and the camera.
#include "world/player.h"

void update_player() {}
