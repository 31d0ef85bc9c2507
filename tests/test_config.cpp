// SPDX-License-Identifier: MIT
// test_config.cpp: the display choice read from config.ini.
#include "support/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "files/config.h"
#include "files/file_places.h"

namespace {

class config_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // The player's own config.ini stays out of the test.
        const char *old = std::getenv("XDG_CONFIG_HOME");
        had_xdg = old != nullptr;
        if (had_xdg)
            old_xdg = old;
        setenv("XDG_CONFIG_HOME", (folder + "/own").c_str(), 1);
    }
    void TearDown() override
    {
        if (had_xdg)
            setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(chdir(previous), 0);
        std::filesystem::remove_all(folder);
        headless_test::TearDown();
    }
    bool had_xdg = false;
    std::string old_xdg;
    std::string folder;
    char previous[4096];
};

TEST_F(config_test, without_a_file_the_display_is_full_screen)
{
    if (std::filesystem::exists(system_config_file()))
        GTEST_SKIP() << "this machine has " << system_config_file();
    EXPECT_TRUE(read_fullscreen_choice());
}

// What use_config_file wrote on err, and which file the library then reads.
struct config_use {
    std::string chosen, err, fullscreen;
};

config_use use(const std::vector<std::string> &places)
{
    std::FILE *err = std::tmpfile();
    config_use u;
    u.chosen = use_config_file(places, err);
    std::rewind(err);
    char line[1024];
    while (std::fgets(line, sizeof line, err))
        u.err += line;
    std::fclose(err);
    u.fullscreen = get_config_string("graphics", "fullscreen", "none");
    return u;
}

TEST_F(config_test,
       the_first_config_ini_there_is_read_and_one_that_cannot_be_read_is_said_and_passed_over)
{
    const std::string a = folder + "/a/config.ini", b = folder + "/b/config.ini";
    std::filesystem::create_directory(folder + "/a");
    std::filesystem::create_directory(folder + "/b");
    write_file(b, "[graphics]\nfullscreen = b\n");
    const std::string passed_over = "krellwick: passing over " + a + ", which cannot be read: ";
    struct {
        const char *what;
        const char *err;   // after passed_over; nullptr for nothing at all
    } cases[] = {
        {"absent", nullptr},
        {"file", nullptr},
        {"folder", "it is a folder, not a file\n"},
        {"loop", "Too many levels of symbolic links\n"},
        {"dangling link", nullptr},
        {"no permission", "Permission denied\n"},
    };
    for (const auto &c : cases) {
        const std::string what = c.what;
        std::filesystem::remove_all(a);
        if (what == "file")
            write_file(a, "[graphics]\nfullscreen = a\n");
        else if (what == "folder")
            std::filesystem::create_directory(a);
        else if (what == "loop")
            std::filesystem::create_symlink(a, a);
        else if (what == "dangling link")
            std::filesystem::create_symlink(folder + "/nowhere", a);
        else if (what == "no permission") {
            if (geteuid() == 0)
                continue;   // root reads it all the same
            write_file(a, "[graphics]\nfullscreen = a\n");
            chmod(a.c_str(), 0);
        }
        const config_use u = use({a, b});
        const bool a_read = what == "file";
        EXPECT_EQ(u.chosen, a_read ? a : b) << c.what;
        EXPECT_EQ(u.fullscreen, a_read ? "a" : "b") << c.what;
        EXPECT_EQ(u.err, c.err ? passed_over + c.err : "") << c.what;
    }
}

TEST_F(config_test, with_none_there_nothing_is_said_and_no_key_is_read)
{
    write_file(folder + "/file", "a file, not a folder");
    const config_use u = use({folder + "/a/config.ini", folder + "/file/config.ini"});
    EXPECT_EQ(u.chosen, "");
    EXPECT_EQ(u.err, "");
    EXPECT_EQ(u.fullscreen, "none");
}

TEST_F(config_test, only_the_value_1_in_the_graphics_section_selects_full_screen)
{
    struct {
        const char *text;
        bool fullscreen;
    } cases[] = {
        {"[graphics]\nfullscreen = 1\n", true},
        {"[graphics]\nfullscreen=1", true},
        {"[graphics]\r\nfullscreen = 1\r\n", true},
        {"[GRAPHICS]\nFULLSCREEN = 1\n", true},
        {"[graphics]\nfullscreen = 0\n", false},
        {"[graphics]\nfullscreen = yes\n", false},
        {"[graphics]\nfullscreen = 10\n", false},
        {"[graphics]\r\nfullscreen = 0\r\n", false},
        {"[graphics]\nfullscreen =\n", true},   // empty counts as absent
        {"[graphics]\nwindowed = 1\n", true},   // key absent
        {"fullscreen = 0\n", true},             // outside the section: not seen
        {"[sound]\nfullscreen = 0\n", true},
        {"", true},
        {"\x01\xff\x02[graph\x7f\n\xfe = \x80\n", true},
    };
    for (auto c : cases) {
        write_file("config.ini", c.text);
        EXPECT_EQ(read_fullscreen_choice(), c.fullscreen) << "config.ini: " << c.text;
    }
}

TEST_F(config_test, a_very_long_line_does_not_hide_the_key)
{
    write_file("config.ini", "# " + std::string(100000, 'x') + "\n[graphics]\nfullscreen = 0\n");
    EXPECT_FALSE(read_fullscreen_choice());
}

}   // namespace
