// SPDX-License-Identifier: MIT
// test_config.cpp: the display choice read from config.ini.
#include "support/headless.h"

#include <unistd.h>

#include "frame/config.h"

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
    }
    void TearDown() override
    {
        unlink((folder + "/config.ini").c_str());
        EXPECT_EQ(chdir(previous), 0);
        rmdir(folder.c_str());
        headless_test::TearDown();
    }
    std::string folder;
    char previous[4096];
};

TEST_F(config_test, without_a_file_the_display_is_full_screen)
{
    EXPECT_TRUE(read_fullscreen_choice());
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
        {"[graphics]\nfullscreen =\n", true},       // empty counts as absent
        {"[graphics]\nwindowed = 1\n", true},       // key absent
        {"fullscreen = 0\n", true},                 // outside the section: not seen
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

}  // namespace
