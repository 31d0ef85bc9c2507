// SPDX-License-Identifier: MIT
// file_places.cpp: the places config.ini and images.dat are looked for, the folders they name, and the scores' folder.
#include "config/file_places.h"

#include <cstdlib>
#include <filesystem>

#include "platform/i_file_read.h"
#include "platform/i_process.h"
#include "platform/i_test_hooks.h"
#include "platform/i_user.h"

// The build names these (see CMakeLists.txt); the values here serve a build
// that does not.
#ifndef KRELLWICK_CONFIG_DIR
#define KRELLWICK_CONFIG_DIR "/etc/krellwick"
#endif
#ifndef KRELLWICK_PREFIX_FROM_PROGRAM
#define KRELLWICK_PREFIX_FROM_PROGRAM ".."
#endif
#ifndef KRELLWICK_SYSCONF_DIR
#define KRELLWICK_SYSCONF_DIR "etc"
#endif
#ifndef KRELLWICK_DATA_DIR
#define KRELLWICK_DATA_DIR "/usr/share/games/krellwick"
#endif
#ifndef KRELLWICK_DATA_FROM_PROGRAM
#define KRELLWICK_DATA_FROM_PROGRAM "../share/games/krellwick"
#endif

static const char config_name[] = "config.ini";
static const char archive_name[] = "images.dat";

// An environment variable that names an absolute folder, else "": the
// XDG base directory rules ignore a relative one.
static std::string absolute_folder_from(const char *variable)
{
    const char *value = std::getenv(variable);
    if (!value || value[0] != '/')
        return "";
    return value;
}

// The player's home: $HOME, else (unset, empty or not absolute) the
// password database's, as the login name is found; "" when neither names one.
static std::string home_folder()
{
    const std::string home = absolute_folder_from("HOME");
    return home.empty() ? i_password_home() : home;
}

// A base folder of the player's own by the XDG rule: the variable's folder,
// else the one under_home names in the home folder, else "".
static std::string player_folder(const char *variable, const char *under_home)
{
    const std::string own = absolute_folder_from(variable);
    if (!own.empty())
        return own;
    const std::string home = home_folder();
    return home.empty() ? "" : home + under_home;
}

std::vector<std::string> config_file_places()
{
    std::vector<std::string> places{config_name};
    const std::string own = player_folder("XDG_CONFIG_HOME", "/.config");
    if (!own.empty())
        places.push_back(own + "/krellwick/" + config_name);
    places.push_back(system_config_file());
    return places;
}

// A folder beside the program's, by a path relative to the program's folder, without a
// trailing "/".
static std::filesystem::path from_program(const std::string &program, const char *relative)
{
    std::filesystem::path folder =
        (std::filesystem::path(program).parent_path() / relative).lexically_normal();
    if (!folder.has_filename() && folder != folder.root_path())
        folder = folder.parent_path();
    return folder;
}

std::string system_config_folder_for(const std::string &program)
{
    // A folder the build named outright stays where it is, as Debian's /etc.
    if (KRELLWICK_SYSCONF_DIR[0] == '/')
        return std::filesystem::path(KRELLWICK_SYSCONF_DIR "/krellwick")
            .lexically_normal()
            .string();
    if (program.empty())
        return KRELLWICK_CONFIG_DIR;
    const std::filesystem::path prefix = from_program(program, KRELLWICK_PREFIX_FROM_PROGRAM);
    if (prefix == "/usr")
        return "/etc/krellwick";
    return (prefix / KRELLWICK_SYSCONF_DIR / "krellwick").lexically_normal().string();
}

std::string score_folder()
{
    const std::string own = player_folder("XDG_DATA_HOME", "/.local/share");
    return own.empty() ? "" : own + "/krellwick";
}

std::string system_config_file()
{
    return i_test_path("KRELLWICK_TEST_SYSTEM_CONFIG",
                       system_config_folder_for(i_program_path()) + "/" + config_name);
}

std::string data_folder()
{
    const std::string program = i_program_path();
    if (program.empty())
        return KRELLWICK_DATA_DIR;
    return from_program(program, KRELLWICK_DATA_FROM_PROGRAM).string();
}

std::string program_folder()
{
    const std::string program = i_program_path();
    return program.empty() ? "" : std::filesystem::path(program).parent_path().string();
}

std::vector<std::string> archive_places()
{
    std::vector<std::string> places{archive_name};
    const std::string beside = program_folder();
    if (!beside.empty())
        places.push_back(beside + "/" + archive_name);
    places.push_back(data_folder() + "/" + archive_name);
    return places;
}

std::string find_archive()
{
    for (const std::string &place : archive_places()) {
        // Only a file that is not there is passed over; one that cannot be
        // reached is taken, and its check says why.
        if (i_path_taken(place))
            return place;
    }
    return "";
}

std::string archive_not_found()
{
    const std::string here = i_working_folder();
    const std::string working =
        here.empty() ? "the working folder" : "the working folder (" + here + ")";
    const std::string beside = program_folder();
    return std::string(archive_name) + ": not found in " + working +
           (beside.empty() ? "" : ", in the program's folder " + beside) +
           " or in the data folder " + data_folder();
}
