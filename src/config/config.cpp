// SPDX-License-Identifier: MIT
// config.cpp: config.ini read key by key from its places into the library's configuration, and the game's keys read from it.
#include "config/config.h"

#include <allegro.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "config/config_merge.h"
#include "config/config_read.h"
#include "config/file_places.h"
#include "platform/i_message.h"
#include "platform/i_process.h"

// The keys as merged, each with the file it came from.
static merged_config config_in_use;

// A place as the player may look it up: the working folder's by its full path.
static std::string shown_place(const std::string &place)
{
    if (!place.empty() && place[0] == '/')
        return place;
    const std::string here = i_working_folder();
    return here.empty() ? place : (std::filesystem::path(here) / place).string();
}

std::vector<std::string> use_config_files(const std::vector<std::string> &places, std::FILE *err)
{
    config_in_use = merged_config();
    std::vector<std::string> files_read;
    for (size_t i = 0; i < places.size(); i++) {
        const std::string shown = shown_place(places[i]);
        std::string text, problem;
        const config_read_result result = read_config_file(places[i], &text, &problem);
        if (result == config_absent)
            continue;
        if (result == config_passed_over) {
            say(err, "passing over " + shown + ", which " + problem);
            continue;
        }
        const config_contents contents = read_config_contents(text, shown);
        if (i == 0 && !has_config_section(contents, "graphics")) {
            say(err, "passing over " + shown +
                         ", which has no [graphics] section: it is taken for another program's");
            continue;
        }
        config_in_use.add(contents.entries);
        files_read.push_back(places[i]);
    }
    // Held in memory, the library's configuration has no file it could write back to.
    const std::string merged = config_in_use.text();
    set_config_data(merged.c_str(), int(merged.size()));
    return files_read;
}

void read_config_files()
{
    use_config_files(config_file_places(), stderr);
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

std::string shown(const char *text)
{
    std::string value(text, std::min<size_t>(std::strlen(text), 40));
    for (char &c : value)
        if (c < ' ' || c > '~')
            c = '?';
    return value;
}

// "FILE: [graphics] KEY = VALUE", for a message about the value.
static std::string named_value(const char *key, const char *text)
{
    return config_file_of("graphics", key) + ": [graphics] " + key + " = " + shown(text);
}

bool read_fullscreen_choice(std::string *problem)
{
    // The library hands back the default for an empty value too.
    const char *text = get_config_string("graphics", "fullscreen", "1");
    if (std::strcmp(text, "1") == 0)
        return true;
    if (std::strcmp(text, "0") != 0)
        *problem = named_value("fullscreen", text) +
                   " is neither 0 nor 1; only 1 means full-screen, so the game plays in a window";
    return false;
}

int read_scale_choice(std::string *problem)
{
    const char *text = get_config_string("graphics", "scale", "");
    int scale = scale_from_config;
    if (*text && !read_scale_value(text, &scale)) {
        *problem = named_value("scale", text) + " is neither a whole number from 1 to " +
                   std::to_string(scale_largest_asked) + " nor auto, and is left aside";
        return scale_from_config;
    }
    return scale;
}

std::string config_file_of(const char *section, const char *key)
{
    const config_entry *entry = config_in_use.find(section, key);
    return entry ? entry->file : "config.ini";
}
