// SPDX-License-Identifier: MIT
// i_user.cpp: the login name from the password database or the environment, and the local time.
#include "platform/i_user.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <vector>

std::string i_login_name()
{
    struct passwd entry;
    struct passwd *found = nullptr;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0])
        return found->pw_name;
    const char *user = std::getenv("USER");
    if (user && user[0])
        return user;
    return "player";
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
