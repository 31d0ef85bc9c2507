// SPDX-License-Identifier: MIT
// i_user.h: the platform edge for who plays and when: the login name, the home folder in the password database, the local date and time.
#pragma once

#include <string>

// The player's login name: from the password database, else $USER, else "player".
std::string i_login_name();

// The player's home folder in the password database, "" when it names no
// absolute one.
std::string i_password_home();

// The local date and time now, as "YYYY-MM-DD" and "HH:MM:SS".
void i_local_date_time(std::string *date, std::string *time);
