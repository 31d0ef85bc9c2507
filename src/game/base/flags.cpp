// SPDX-License-Identifier: MIT
// flags.cpp: the screens' flags and the picture.
#include "game/base/flags.h"

screen_flags flags;

BITMAP *back_buffer;
