// SPDX-License-Identifier: MIT
// front_state.cpp: the intro's and the menu's state, and the menu's backdrop.
#include "game/front/front_state.h"

front_state front;
BITMAP *menu_backdrop;
