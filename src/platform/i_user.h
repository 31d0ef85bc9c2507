// SPDX-License-Identifier: MIT
// i_user.h: the platform edge for who plays and when: the login name, the home folder in the password database, the local date and time.
#pragma once

#include <string>

// The player's login name: from the password database, else $USER, else "player".
std::string i_login_name();

// The player's home folder in the password database, "" when it names no
// absolute one.
std::string i_password_home();

// A moment in local time, its fields as the calendar gives them: any year,
// before year 1 or after 9999 too.
struct local_moment {
    long long year = 1970;
    int month = 1, day = 1;                 // 1..12, 1..31
    int hour = 0, minute = 0, second = 0;   // second 0..60, a leap second too
};

// The local date and time now.  A clock beyond what the calendar functions
// can tell gives the year's far end: before all years, or after them.
local_moment i_local_moment();
