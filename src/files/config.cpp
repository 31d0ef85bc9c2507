// SPDX-License-Identifier: MIT
// config.cpp: finding "config.ini" and reading the display choice and the window's scale from it.
#include "files/config.h"

#include <allegro.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/message_text.h"
#include "files/file_places.h"

// Whether a file is at path at all; if one is but cannot be read, *problem
// says why, else it is left empty.
static bool is_there(const std::string &path, std::string *problem)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        *problem = std::strerror(errno);
        return true;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        *problem = "it is a folder, not a file";
    close(fd);
    return true;
}

std::string use_config_file(const std::vector<std::string> &places, std::FILE *err)
{
    for (const std::string &place : places) {
        std::string problem;
        if (!is_there(place, &problem))
            continue;
        if (problem.empty()) {
            set_config_file(place.c_str());
            return place;
        }
        say(err, "passing over " + place + ", which cannot be read: " + problem);
    }
    set_config_file("config.ini");
    return "";
}

bool read_scale_value(const char *text, int *scale)
{
    if (strcasecmp(text, "auto") == 0) {
        *scale = scale_auto;
        return true;
    }
    if (*text < '0' || *text > '9')
        return false;
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || n < 1 || n > scale_largest_asked)
        return false;
    *scale = int(n);
    return true;
}

bool read_fullscreen_choice()
{
    use_config_file(config_file_places(), stderr);
    // The library hands back the default for an empty value too.
    return ustricmp(get_config_string("graphics", "fullscreen", "1"), "1") == 0;
}

int read_scale_choice(std::string *problem)
{
    const char *text = get_config_string("graphics", "scale", "");
    int scale = scale_from_config;
    if (*text && !read_scale_value(text, &scale)) {
        // Only the start of a long value goes into the message, and only
        // printable bytes reach the terminal.
        std::string value(text, std::min<size_t>(std::strlen(text), 40));
        for (char &c : value)
            if (c < ' ' || c > '~')
                c = '?';
        *problem = "config.ini: [graphics] scale = " + value +
                   " is neither a whole number from 1 to " + std::to_string(scale_largest_asked) +
                   " nor auto, and is left aside";
        return scale_from_config;
    }
    return scale;
}
