// SPDX-License-Identifier: MIT
// test_file_places.cpp: where config.ini and images.dat are looked for, the message when the
// archive is nowhere, and where the scores are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/file_places.h"
#include "platform/i_user.h"
#include "support/headless.h"

namespace {

// Without an absolute HOME, the home folder is the password database's, as
// the login name is found; an account may have none.
std::vector<std::string> under_password_home(const char *path)
{
    const std::string home = i_password_home();
    return home.empty() ? std::vector<std::string>{} : std::vector<std::string>{home + path};
}

TEST(file_places, config_ini_in_the_working_folder_then_the_players_then_the_systems)
{
    // The tests' own system config.ini set aside: the program's own place.
    scoped_env designed("KRELLWICK_TEST_SYSTEM_CONFIG", nullptr);
    const std::string system = system_config_file();
    std::vector<std::string> without_home{"config.ini"};
    for (const std::string &own : under_password_home("/.config/krellwick/config.ini"))
        without_home.push_back(own);
    without_home.push_back(system);
    struct {
        const char *xdg_config_home, *home;
        std::vector<std::string> places;
    } cases[] = {
        {"/p/conf", "/home/p", {"config.ini", "/p/conf/krellwick/config.ini", system}},
        {nullptr, "/home/p", {"config.ini", "/home/p/.config/krellwick/config.ini", system}},
        {"", "/home/p", {"config.ini", "/home/p/.config/krellwick/config.ini", system}},
        // A relative XDG_CONFIG_HOME is no folder at all, by the XDG rules.
        {"conf", "/home/p", {"config.ini", "/home/p/.config/krellwick/config.ini", system}},
        {"/p/conf", nullptr, {"config.ini", "/p/conf/krellwick/config.ini", system}},
        {nullptr, nullptr, without_home},
        {nullptr, "", without_home},
        {nullptr, "home", without_home},
    };
    for (const auto &c : cases) {
        scoped_env xdg("XDG_CONFIG_HOME", c.xdg_config_home);
        scoped_env home("HOME", c.home);
        EXPECT_EQ(config_file_places(), c.places)
            << "XDG_CONFIG_HOME " << (c.xdg_config_home ? c.xdg_config_home : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
    }
    EXPECT_EQ(system.rfind("/krellwick/config.ini"),
              system.size() - std::string("/krellwick/config.ini").size());
    // A test gives the game a system config.ini of its own, so none reads the machine's.
    scoped_env stand_in("KRELLWICK_TEST_SYSTEM_CONFIG", "/t/system/config.ini");
    EXPECT_EQ(config_file_places().back(), "/t/system/config.ini");
}

// The system's folder follows the program: the prefix is the folder above
// its games/, and /usr's configuration is in /etc.
TEST(file_places, the_systems_config_folder_is_found_from_the_programs_own_path)
{
    const std::string elsewhere = system_config_folder_for("/opt/k/games/krellwick");
    if (elsewhere == system_config_folder_for("/srv/games/krellwick")) {
        // A build that named its folder outright (Debian's /etc) keeps it wherever it lies.
        EXPECT_EQ(elsewhere, system_config_folder_for("/usr/games/krellwick"));
        EXPECT_EQ(elsewhere.front(), '/') << elsewhere;
        GTEST_SKIP() << "this build names its configuration folder outright: " << elsewhere;
    }
    struct {
        const char *program, *folder;
    } cases[] = {
        {"/usr/games/krellwick", "/etc/krellwick"},
        {"/usr/local/games/krellwick", "/usr/local/etc/krellwick"},
        {"/home/p/pfx/games/krellwick", "/home/p/pfx/etc/krellwick"},
        {"/home/p/.local/games/krellwick", "/home/p/.local/etc/krellwick"},
        {"/usr//games/./krellwick", "/etc/krellwick"},
        {"/usr/local/../games/krellwick", "/etc/krellwick"},
        {"/games/krellwick", "/etc/krellwick"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(system_config_folder_for(c.program), c.folder) << c.program;
    // The tests' own system config.ini set aside, the program's own place.
    scoped_env designed("KRELLWICK_TEST_SYSTEM_CONFIG", nullptr);
    EXPECT_EQ(system_config_file(),
              system_config_folder_for(std::filesystem::read_symlink("/proc/self/exe")) +
                  "/config.ini");
}

TEST(file_places, the_scores_are_kept_under_the_xdg_data_folder_by_the_configurations_rule)
{
    const std::vector<std::string> own = under_password_home("/.local/share/krellwick");
    const std::string without_home = own.empty() ? "" : own[0];
    struct {
        const char *xdg_data_home, *home;
        std::string folder;
    } cases[] = {
        {"/p/data", "/home/p", "/p/data/krellwick"},
        {nullptr, "/home/p", "/home/p/.local/share/krellwick"},
        {"", "/home/p", "/home/p/.local/share/krellwick"},
        {"data", "/home/p", "/home/p/.local/share/krellwick"},
        {"/p/data", nullptr, "/p/data/krellwick"},
        {nullptr, nullptr, without_home},
        {nullptr, "", without_home},
        {"data", "home", without_home},
    };
    for (const auto &c : cases) {
        scoped_env xdg("XDG_DATA_HOME", c.xdg_data_home);
        scoped_env home("HOME", c.home);
        EXPECT_EQ(score_folder(), c.folder)
            << "XDG_DATA_HOME " << (c.xdg_data_home ? c.xdg_data_home : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
    }
}

TEST(file_places, images_dat_in_the_working_folder_then_beside_the_program_then_the_data_folder)
{
    const std::string folder = data_folder();
    EXPECT_TRUE(std::filesystem::path(folder).is_absolute()) << folder;
    EXPECT_EQ(std::filesystem::path(folder), std::filesystem::path(folder).lexically_normal())
        << folder;
    EXPECT_EQ(std::filesystem::path(folder).filename(), "krellwick") << folder;
    const std::string beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(program_folder(), beside);
    EXPECT_EQ(archive_places(), (std::vector<std::string>{"images.dat", beside + "/images.dat",
                                                          folder + "/images.dat"}));
}

class archive_search_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // The test program's folder has none, nor is its data folder there in a build.
        ASSERT_FALSE(std::filesystem::exists(program_folder() + "/images.dat"));
        ASSERT_FALSE(std::filesystem::exists(data_folder() + "/images.dat"));
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(previous), 0);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    char previous[4096];
};

TEST_F(archive_search_test, the_working_folders_archive_is_taken_whatever_it_is)
{
    // The empty answer relies on SetUp, which has made sure that the data folder holds no archive
    // either.
    EXPECT_EQ(find_archive(), "");
    // The loop is a link that points to itself. It can't be opened, yet it counts as present,
    // unlike the link to a missing name further down.
    for (const char *kind : {"file", "folder", "loop"}) {
        const std::string name = std::string(kind);
        if (name == "file")
            write_file("images.dat", "not an archive");
        else if (name == "folder")
            std::filesystem::create_directory("images.dat");
        else
            std::filesystem::create_symlink("images.dat", "images.dat");
        // Its check, not the search, says what is wrong with it.
        EXPECT_EQ(find_archive(), "images.dat") << kind;
        // Frees the name for the next kind. For a link this removes the link itself and does not
        // follow it.
        std::filesystem::remove("images.dat");
    }
    std::filesystem::create_symlink("nowhere", "images.dat");
    EXPECT_EQ(find_archive(), "") << "a link to nothing is no archive";
}

TEST_F(archive_search_test, the_message_for_a_missing_archive_names_every_folder)
{
    const std::string message = archive_not_found();
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(message, "images.dat: not found in the working folder (" + here +
                           "), in the program's folder " + program_folder() +
                           " or in the data folder " + data_folder())
        << message;
}

}   // namespace
