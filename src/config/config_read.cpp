// SPDX-License-Identifier: MIT
// config_read.cpp: reading one config.ini, a small regular file, without waiting on anything else.
#include "config/config_read.h"

#include <cstdint>
#include <cstring>

#include "platform/i_file_read.h"
#include "platform/i_message.h"
#include "platform/i_utf8.h"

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

std::string readable_config_text(std::string_view text)
{
    std::string readable;
    readable.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t code = 0;
        const size_t length = text[at] == '\0' ? 0 : decode_utf8(text, at, &code);
        if (length > 0) {
            readable.append(text.substr(at, length));
            at += length;
        } else {
            readable += printable(text.substr(at++, 1));
        }
    }
    return readable;
}
