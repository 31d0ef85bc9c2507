// SPDX-License-Identifier: MIT
// i_test_hooks.cpp: the tests' settings read from the environment.
#include "platform/i_test_hooks.h"

#include <cerrno>
#include <cstdlib>
#include <string>

long long i_test_bound_ms(const char *variable, long long designed_ms)
{
    const char *text = std::getenv(variable);
    if (!text || !*text)
        return designed_ms;
    char *end = nullptr;
    errno = 0;
    const long long ms = std::strtoll(text, &end, 10);
    return errno == 0 && *end == '\0' && ms >= 1 ? ms : designed_ms;
}

std::string i_test_path(const char *variable, const std::string &designed)
{
    const char *path = std::getenv(variable);
    return path && *path ? path : designed;
}

bool i_test_flag(const char *variable)
{
    const char *text = std::getenv(variable);
    return text && *text && std::string(text) != "0";
}
