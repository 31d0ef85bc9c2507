// SPDX-License-Identifier: MIT
// config.h: the one configuration key: full-screen or window.
#pragma once

// Makes "config.ini" in the working directory the library's configuration
// file and reads [graphics] fullscreen: "1" (any case, and the default when
// the key or its value is missing) selects full-screen, anything else a window.
bool read_fullscreen_choice();
