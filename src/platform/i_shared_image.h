// SPDX-License-Identifier: MIT
// i_shared_image.h: the platform edge for the X driver's shared image, given into the kernel's keeping so that no game leaves it behind.
#pragma once

// The library's X driver keeps the screen's image in a System V shared
// memory segment and removes it only when it shuts down, so every game
// killed (by a signal, by a test) left its segment behind for good: 1.2 MB
// at 640 x 480, and once the system's 4096 are taken no program gets one
// and the driver sends every frame's pixels through the socket instead.
// Marked for removal once the X server has attached it, the segment goes
// with the last process that holds it, however the game ends.  For the X
// window drivers, once the display is open.
void i_release_shared_image();
