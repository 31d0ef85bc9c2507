// SPDX-License-Identifier: MIT
// config_read.cpp: reading one config.ini, a small regular file, without waiting on anything else.
#include "config/config_read.h"

#include <cstring>

#include "platform/i_file_read.h"

config_read_result read_config_file(const std::string &path, std::string *text,
                                    std::string *problem)
{
    // In file_kind's order.
    static const char *const kinds[] = {"a folder", "a named pipe", "a socket", "a device",
                                        "not a regular file"};
    file_reading r = i_read_small_file(path, config_size_limit);
    switch (r.outcome) {
    case file_read:
        *text = std::move(r.bytes);
        return config_read;
    case file_absent:
        return config_absent;
    case file_not_regular:
        *problem = std::string("cannot be read: it is ") + kinds[r.kind] + ", not a file";
        return config_passed_over;
    case file_too_large:
        *problem = "is larger than the 64 KB a config.ini may have";
        return config_passed_over;
    default:
        *problem = std::string("cannot be read: ") + std::strerror(r.error);
        return config_passed_over;
    }
}
