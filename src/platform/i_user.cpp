// SPDX-License-Identifier: MIT
// i_user.cpp: the login name and the home folder from the password database, and the local time.
#include "platform/i_user.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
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

local_moment i_local_moment()
{
    const time_t now = ::time(nullptr);
    struct tm local = {};
    local_moment moment;
    if (!localtime_r(&now, &local)) {
        moment.year =
            now < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        return moment;
    }
    moment.year = local.tm_year + 1900LL;
    moment.month = local.tm_mon + 1;
    moment.day = local.tm_mday;
    moment.hour = local.tm_hour;
    moment.minute = local.tm_min;
    moment.second = local.tm_sec;
    return moment;
}
