// SPDX-License-Identifier: MIT
// i_user.cpp: the login name and the home folder from the password database, and the local time.
#include "platform/i_user.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

// A field of the player's entry in the password database, "" when there is none.
template <typename Field> static std::string password_entry(Field field)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return "";
    const char *value = field(*found);
    return value ? value : "";
}

std::string i_login_name()
{
    const std::string name = password_entry([](const passwd &p) { return p.pw_name; });
    if (!name.empty())
        return name;
    const char *user = std::getenv("USER");
    if (user && user[0])
        return user;
    return "player";
}

std::string i_password_home()
{
    const std::string home = password_entry([](const passwd &p) { return p.pw_dir; });
    return !home.empty() && home[0] == '/' ? home : "";
}

void i_local_date_time(std::string *date, std::string *time)
{
    const time_t now = ::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d", &local);
    *date = text;
    strftime(text, sizeof text, "%H:%M:%S", &local);
    *time = text;
}
