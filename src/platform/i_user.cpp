// SPDX-License-Identifier: MIT
// i_user.cpp: the login name from the password database or the environment, and the local time.
#include "platform/i_user.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

// Looks up who runs the process, by real user id, and formats the local clock; the two functions
// share no state.
std::string i_login_name()
{
    struct passwd entry;
    struct passwd *found = nullptr;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure, hence the fallback size.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    // A user without an entry yields 0 with found null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0])
        return found->pw_name;
    const char *user = std::getenv("USER");
    if (user && user[0])
        return user;
    return "player";
}

void i_local_date_time(std::string *date, std::string *time)
{
    // Read once, so the two texts cannot straddle midnight.
    const time_t now = ::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d", &local);
    *date = text;
    strftime(text, sizeof text, "%H:%M:%S", &local);
    *time = text;
}
