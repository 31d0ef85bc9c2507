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

#include "config/config_read.h"
#include "config/file_places.h"
#include "platform/i_message.h"
#include "platform/i_process.h"

namespace {

// A key as the library reads it in one file.
struct config_key {
    std::string section, name,
        value;   // section as the library names it: "[graphics]", "" for none
};

// The game's own keys, whose values take a trailing "# comment".
bool is_game_key(const std::string &section, const std::string &name)
{
    return ustricmp(section.c_str(), "[graphics]") == 0 &&
           (ustricmp(name.c_str(), "fullscreen") == 0 || ustricmp(name.c_str(), "scale") == 0);
}

// Every key of text that the library's own reader can be asked for, with
// the value it gives (none for an empty value), in the file's order, and
// whether it has a [graphics] section: the file read by the library itself,
// so the merge knows no grammar of its own.
std::vector<config_key> read_keys(const std::string &text, bool *has_graphics)
{
    push_config_state();
    set_config_data(text.c_str(), int(text.size()));
    std::vector<std::string> sections{""};
    const char **names = nullptr;
    for (int i = 0, n = list_config_sections(&names); i < n; i++)
        sections.push_back(names[i]);
    free_config_entries(&names);
    *has_graphics = false;
    std::vector<config_key> keys;
    for (const std::string &section : sections) {
        *has_graphics = *has_graphics || ustricmp(section.c_str(), "[graphics]") == 0;
        for (int i = 0, n = list_config_entries(section.c_str(), &names); i < n; i++) {
            // A name that begins with "[" is a broken section line, asked for by nobody.
            const char *given = get_config_string(section.c_str(), names[i], nullptr);
            if (names[i][0] == '[' || !given)
                continue;
            std::string value = given;
            if (is_game_key(section, names[i])) {
                value.erase(std::min(value.find('#'), value.size()));
                value.erase(value.find_last_not_of(" \t\v\f") + 1);
            }
            if (!value.empty())
                keys.push_back({section, names[i], value});
        }
        free_config_entries(&names);
    }
    pop_config_state();
    return keys;
}

// The file each merged key came from, for messages.
struct key_origin {
    std::string section, name, file;
};
std::vector<key_origin> origins;

// A place as the player may look it up: the working folder's by its full path.
std::string shown_place(const std::string &place)
{
    if (!place.empty() && place[0] == '/')
        return place;
    const std::string here = i_working_folder();
    return here.empty() ? place : (std::filesystem::path(here) / place).string();
}

}   // namespace

std::vector<std::string> use_config_files(const std::vector<std::string> &places, std::FILE *err)
{
    // Held in memory, the library's configuration has no file it could write back to.
    set_config_data("", 0);
    origins.clear();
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
        bool has_graphics;
        const std::vector<config_key> keys = read_keys(readable_config_text(text), &has_graphics);
        if (i == 0 && !has_graphics) {
            say(err, "passing over " + shown +
                         ", which has no [graphics] section: it is taken for another program's");
            continue;
        }
        // The keys of the files read first win.
        for (const config_key &given : keys)
            if (!get_config_string(given.section.c_str(), given.name.c_str(), nullptr)) {
                set_config_string(given.section.c_str(), given.name.c_str(), given.value.c_str());
                origins.push_back({given.section, given.name, shown});
            }
        files_read.push_back(places[i]);
    }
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
    return std::string(text, std::min<size_t>(std::strlen(text), 40));
}

// "FILE: [graphics] NAME = VALUE", for a message about the value.
static std::string named_value(const char *name, const char *text)
{
    return config_file_of("graphics", name) + ": [graphics] " + name + " = " + shown(text);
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

std::string config_file_of(const char *section, const char *name)
{
    const std::string bracketed = std::string("[") + section + "]";
    for (const key_origin &origin : origins)
        if (ustricmp(origin.section.c_str(), bracketed.c_str()) == 0 &&
            ustricmp(origin.name.c_str(), name) == 0)
            return origin.file;
    return "config.ini";
}
