// SPDX-License-Identifier: MIT
// test_config.cpp: config.ini read key by key from its three places, what is passed over, and the game's keys read from it.
#include "support/headless.h"
#include "support/seed.h"
#include "support/unprivileged.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "config/config.h"
#include "config/config_read.h"
#include "config/controls.h"
#include "config/file_places.h"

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
        // The player's own config.ini and the machine's stay out of the test.
        own_config.emplace("XDG_CONFIG_HOME", (folder + "/own").c_str());
        system_config.emplace("KRELLWICK_TEST_SYSTEM_CONFIG",
                              (folder + "/system/config.ini").c_str());
    }
    void TearDown() override
    {
        own_config.reset();
        system_config.reset();
        EXPECT_EQ(chdir(previous), 0);
        std::filesystem::remove_all(folder);
        headless_test::TearDown();
    }
    std::optional<scoped_env> own_config, system_config;
    std::string folder;
    char previous[4096];
};

// What use_config_files said on err, which files it read, and what the
// library's configuration then holds.
struct config_use {
    // The paths as they were given, in order: a place passed in as "config.ini" is looked for here
    // under that relative name.
    std::vector<std::string> read;
    std::string err;
    // Asks the library at the time of the call, not at the time of use(), so a later use() changes
    // what an earlier config_use answers. An absent key comes back as "none", so no test may use
    // that word as a real value.
    std::string value(const char *section, const char *name) const
    {
        return get_config_string(section, name, "none");
    }
};

// Reads the places with err captured and leaves the library holding the result. The tables call
// this once per case and expect "none" for keys that earlier cases gave, so each call must replace
// the previous configuration, not add to it.
config_use use(const std::vector<std::string> &places)
{
    config_use u;
    u.err = capture_streams([&](std::FILE *, std::FILE *err) {
                u.read = use_config_files(places, err);
            }).err;
    return u;
}

TEST_F(config_test, without_a_file_the_display_is_full_screen)
{
    read_config_files();
    std::string problem;
    EXPECT_TRUE(read_fullscreen_choice(&problem));
    EXPECT_EQ(problem, "");
}

// Something at the first place that is not a small regular file is passed
// over with one line, and never waited on; the next place gives the keys.
TEST_F(config_test, only_a_regular_file_of_at_most_64_kb_is_read)
{
    const std::string a = folder + "/a/config.ini", b = folder + "/b/config.ini";
    std::filesystem::create_directory(folder + "/a");
    std::filesystem::create_directory(folder + "/b");
    write_file(b, "[graphics]\nfullscreen = b\n");
    const std::string passed_over = "krellwick: passing over " + a + ", which ";
    const std::string key_line = "[graphics]\nfullscreen = a\n";
    // The largest file read: the key, then a comment up to the limit.
    const std::string largest =
        key_line + "#" + std::string(config_size_limit - key_line.size() - 2, 'x') + "\n";
    struct {
        const char *what;
        const char *err;   // after passed_over; nullptr for no line
        bool a_read;
    } cases[] = {
        {"absent", nullptr, false},
        {"file", nullptr, true},
        {"64 KB", nullptr, true},
        {"64 KB and a byte", "is larger than the 64 KB a config.ini may have\n", false},
        {"3 GB, sparse", "is larger than the 64 KB a config.ini may have\n", false},
        {"folder", "cannot be read: it is a folder, not a file\n", false},
        {"named pipe", "cannot be read: it is a named pipe, not a file\n", false},
        {"socket", "cannot be read: it is a socket, not a file\n", false},
        {"device", "cannot be read: it is a device, not a file\n", false},
        {"loop", "cannot be read: Too many levels of symbolic links\n", false},
        {"dangling link", nullptr, false},
    };
    for (const auto &c : cases) {
        const std::string what = c.what;
        std::filesystem::remove_all(a);
        int socket_fd = -1;
        if (what == "file")
            write_file(a, key_line);
        else if (what == "64 KB")
            write_file(a, largest);
        else if (what == "64 KB and a byte")
            write_file(a, largest + "\n");
        else if (what == "3 GB, sparse") {
            write_file(a, key_line);
            ASSERT_EQ(truncate(a.c_str(), 3LL << 30), 0);
        } else if (what == "folder")
            std::filesystem::create_directory(a);
        else if (what == "named pipe")
            ASSERT_EQ(mkfifo(a.c_str(), 0600), 0);
        else if (what == "socket") {
            socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(a.size(), sizeof address.sun_path);
            a.copy(address.sun_path, a.size());
            ASSERT_EQ(bind(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        } else if (what == "device")
            std::filesystem::create_symlink("/dev/zero", a);
        else if (what == "loop")
            std::filesystem::create_symlink(a, a);
        else if (what == "dangling link")
            std::filesystem::create_symlink(folder + "/nowhere", a);

        // Should the pipe be opened after all, a writer comes after a minute
        // and gives it a key of its own, so the test fails instead of hanging.
        std::atomic<bool> done{false};
        std::thread rescue([&] {
            for (int i = 0; i < 600 && !done; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done || what != "named pipe")
                return;
            const int fd = open(a.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                const char text[] = "[graphics]\nfullscreen = waited\n";
                EXPECT_GT(write(fd, text, sizeof text - 1), 0);
                close(fd);
            }
        });
        const config_use u = use({a, b});
        done = true;
        rescue.join();
        if (socket_fd >= 0)
            close(socket_fd);

        const std::vector<std::string> read =
            c.a_read ? std::vector<std::string>{a, b} : std::vector<std::string>{b};
        EXPECT_EQ(u.read, read) << c.what;
        EXPECT_EQ(u.value("graphics", "fullscreen"), c.a_read ? "a" : "b") << c.what;
        EXPECT_EQ(u.err, c.err ? passed_over + c.err : "") << c.what;
    }
}

// Root reads a file whatever its mode, so a child plays a player who is not.
TEST_F(config_test, a_file_without_read_permission_is_passed_over_with_one_line)
{
    const std::string a = folder + "/a.ini", b = folder + "/b.ini";
    write_file(a, "[graphics]\nfullscreen = a\n");
    write_file(b, "[graphics]\nfullscreen = b\n");
    ASSERT_EQ(chmod(a.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    std::string said;
    const int status = in_child(
        [&](std::FILE *err) {
            if (!play_as_unprivileged())
                return 2;
            const config_use u = use({a, b});
            std::fputs(u.err.c_str(), err);
            return u.read == std::vector<std::string>{b} && u.value("graphics", "fullscreen") == "b"
                       ? 0
                       : 1;
        },
        &said);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "krellwick: passing over " + a + ", which cannot be read: Permission denied\n");
}

TEST_F(config_test, with_none_there_nothing_is_said_and_no_key_is_read)
{
    // A plain file standing where a folder should be makes the open fail with "not a directory"
    // rather than "no such file". Both must count as absent.
    write_file(folder + "/file", "a file, not a folder");
    const config_use u = use({folder + "/a/config.ini", folder + "/file/config.ini"});
    EXPECT_TRUE(u.read.empty());
    EXPECT_EQ(u.err, "");
    EXPECT_EQ(u.value("graphics", "fullscreen"), "none");
}

// The three places, in their order: the working folder's, the player's own
// and the system's.  Each key comes from the first file that gives it.
TEST_F(config_test, keys_are_taken_one_by_one_from_the_first_file_that_gives_them)
{
    const std::string here = folder + "/config.ini", own = folder + "/own.ini",
                      system = folder + "/system.ini";
    const std::string shipped = read_file(KRELLWICK_SOURCE_DIR "/config.ini");
    const std::string with_nul("[graphics]\nscale = 3\0 4\n", 24);
    const std::string passed_over_here = "krellwick: passing over " + here +
                                         ", which has no [graphics] section: it is taken for "
                                         "another program's\n";
    struct {
        const char *what;
        const char *here, *own, *system;   // nullptr: no file
        const char *fullscreen, *scale;    // as the library then gives them, "none" when absent
        bool here_passed_over;
    } cases[] = {
        {"the player's one key leaves the system's others be", nullptr, "[graphics]\nscale = 3\n",
         shipped.c_str(), "0", "3", false},
        {"no file gives fullscreen", nullptr, "[graphics]\nscale = 3\n", "[graphics]\n", "none",
         "3", false},
        {"the working folder's first", "[graphics]\nfullscreen = 1\n",
         "[graphics]\nfullscreen = 0\nscale = 4\n", "[graphics]\nscale = 5\n", "1", "4", false},
        {"another program's config.ini", "[settings]\nfullscreen = 1\nscale = 9\n",
         "[graphics]\nscale = 3\n", shipped.c_str(), "0", "3", true},
        {"another program's, keys before any section", "fullscreen = 1\n", nullptr,
         "[graphics]\nfullscreen = 0\n", "0", "none", true},
        {"an empty [graphics] section is the game's", "[Graphics]\n", "[graphics]\nscale = 2\n",
         nullptr, "none", "2", false},
        {"names in any case", nullptr, "[GRAPHICS]\nFullScreen = 0\n",
         "[graphics]\nfullscreen = 1\nSCALE = 6\n", "0", "6", false},
        {"an empty value counts as not given", nullptr, "[graphics]\nfullscreen =\nscale = \n",
         "[graphics]\nfullscreen = 0\nscale = 2\n", "0", "2", false},
        {"the first of a key twice in one file", nullptr,
         "[graphics]\nscale = 3\n[sound]\n[graphics]\nscale = 4\n", nullptr, "none", "3", false},
        {"a key before the system's first section is in no section", nullptr,
         "[graphics]\nscale = 3\n", "fullscreen = 0\n[graphics]\n", "none", "3", false},
        {"a trailing comment on the game's keys", nullptr,
         "[graphics]\nscale = 3 # big\nfullscreen = 0\t# a window\n", nullptr, "0", "3", false},
        {"a value that is only a comment counts as not given", nullptr,
         "[graphics]\nfullscreen = # see below\nscale =#\n",
         "[graphics]\nfullscreen = 0\nscale = 5\n", "0", "5", false},
        {"CR LF and LF CR line ends", "[graphics]\r\nfullscreen = 0\r\n", nullptr,
         "[graphics]\n\rscale = 2\n\r", "0", "2", false},
        {"a NUL is no end of the line", nullptr, with_nul.c_str(), nullptr, "none", "3\\x00 4",
         false},
    };
    for (const auto &c : cases) {
        for (const std::string &f : {here, own, system})
            std::filesystem::remove(f);
        // The one text with a NUL in it goes in whole.
        const auto text = [&](const char *t) { return t == with_nul.c_str() ? with_nul : t; };
        if (c.here)
            write_file(here, text(c.here));
        if (c.own)
            write_file(own, text(c.own));
        if (c.system)
            write_file(system, text(c.system));
        const config_use u = use({"config.ini", own, system});
        EXPECT_EQ(u.value("graphics", "fullscreen"), c.fullscreen) << c.what;
        EXPECT_EQ(u.value("graphics", "scale"), c.scale) << c.what;
        EXPECT_EQ(u.err, c.here_passed_over ? passed_over_here : "") << c.what;
        EXPECT_EQ(std::find(u.read.begin(), u.read.end(), "config.ini") != u.read.end(),
                  c.here && !c.here_passed_over)
            << c.what;
    }
}

// The library's own settings, and sections the game does not read, are
// merged the same way and keep their values as the library reads them.
TEST_F(config_test, the_librarys_configuration_holds_every_section_merged)
{
    const std::string own = folder + "/own.ini", system = folder + "/system.ini";
    // A "#" ends the value only for the game's own keys; for the library's keys it belongs to the
    // value. Only joystick_device_0 is given in both files, so js3 must win there while
    // joystick_device_1 still comes from the system's file.
    write_file(own, "[graphics]\ngfx_card = DGA2 # not the game's key: kept whole\n"
                    "[joystick]\njoystick_device_0 = /dev/input/js3\n");
    write_file(system, "[graphics]\nfullscreen = 0\ngfx_card = XWIN\n[system]\nlanguage = en\n"
                       "[joystick]\njoystick_device_0 = /dev/input/js0\n"
                       "joystick_device_1 = /dev/input/js1\n");
    const config_use u = use({"config.ini", own, system});
    EXPECT_EQ(u.value("graphics", "gfx_card"), "DGA2 # not the game's key: kept whole");
    EXPECT_EQ(u.value("graphics", "fullscreen"), "0");
    EXPECT_EQ(u.value("system", "language"), "en");
    EXPECT_EQ(u.value("joystick", "joystick_device_0"), "/dev/input/js3");
    EXPECT_EQ(u.value("joystick", "joystick_device_1"), "/dev/input/js1");
}

TEST_F(config_test, only_1_selects_full_screen_and_a_value_neither_0_nor_1_is_named)
{
    // The value is compared as text, not as a number: 01 and 10 are named as wrong just as "yes"
    // is, and they select a window. A key that is absent or empty selects full screen and names
    // nothing.
    struct {
        const char *text;
        bool fullscreen, named;
    } cases[] = {
        {"[graphics]\nfullscreen = 1\n", true, false},
        {"[graphics]\nfullscreen=1", true, false},
        {"[graphics]\r\nfullscreen = 1\r\n", true, false},
        {"[GRAPHICS]\nFULLSCREEN = 1\n", true, false},
        {"[graphics]\nfullscreen = 1 # full-screen\n", true, false},
        {"[graphics]\nfullscreen = 0\n", false, false},
        {"[graphics]\nfullscreen = 0 # a window\n", false, false},
        {"[graphics]\nfullscreen = true\n", false, true},
        {"[graphics]\nfullscreen = yes\n", false, true},
        {"[graphics]\nfullscreen = on\n", false, true},
        {"[graphics]\nfullscreen = 10\n", false, true},
        {"[graphics]\nfullscreen = 01\n", false, true},
        {"[graphics]\nfullscreen = 1 0\n", false, true},
        {"[graphics]\nfullscreen =\n", true, false},   // empty counts as absent
        {"[graphics]\nwindowed = 1\n", true, false},   // key absent
        {"[sound]\nfullscreen = 0\n", true, false},
        {"[graphics]\n", true, false},
        {"[graphics]\n\x01\xff\x02[graph\x7f\n\xfe = \x80\n", true, false},
    };
    for (auto c : cases) {
        write_file("config.ini", c.text);
        // Goes through use() so that what is said on err is captured, as for the [sound] case,
        // whose file has no [graphics] section and is passed over.
        use(config_file_places());
        std::string problem;
        EXPECT_EQ(read_fullscreen_choice(&problem), c.fullscreen) << "config.ini: " << c.text;
        // A search backwards from position 0 can match only at the very start, so this checks that
        // the message begins with the file, section and key.
        if (c.named)
            EXPECT_EQ(problem.rfind(folder + "/config.ini: [graphics] fullscreen = ", 0), 0u)
                << problem;
        else
            EXPECT_EQ(problem, "") << "config.ini: " << c.text;
    }
    // The table checks only how the message begins; here it is compared whole. The trailing
    // comment must not appear in the value it quotes.
    write_file("config.ini", "[graphics]\nfullscreen = true # as I meant it\n");
    use(config_file_places());
    std::string problem;
    read_fullscreen_choice(&problem);
    EXPECT_EQ(problem, folder + "/config.ini: [graphics] fullscreen = true is neither 0 nor 1; "
                                "only 1 means full-screen, so the game plays in a window");
}

// The library's reader ends a line at a NUL byte and takes a byte outside
// UTF-8 together with the bytes after it: the value would lose its tail, or
// the next line would be swallowed.
TEST_F(config_test, a_byte_the_reader_cannot_take_makes_a_bad_value_and_hides_no_other_key)
{
    const std::string file = folder + "/config.ini: ", nul(1, '\0');
    struct {
        std::string text, problem;
        int32_t aim_speed;   // the next line's key, read whatever came before
    } cases[] = {
        {"[gamepad]\naim_speed = 6\xe9\ndead_zone = 30\n",
         "[gamepad] aim_speed = 6\\xe9 is not a whole number from 1 to 10000; it stays 640", 640},
        {"[gamepad]\naim_speed = 6" + nul + "7\ndead_zone = 30\n",
         "[gamepad] aim_speed = 6\\x007 is not a whole number from 1 to 10000; it stays 640", 640},
        {"[keys]\nwalk_left = Q" + nul + "Z\n[gamepad]\ndead_zone = 30\n",
         "[keys] walk_left = Q\\x00Z is not a key name; walk_left keeps A", 640},
        {"[gamepad]\naim_speed = 6\xe9\xa0\ndead_zone = 30\n",
         "[gamepad] aim_speed = 6\\xe9\\xa0 is not a whole number from 1 to 10000; it stays 640",
         640},
        // In a comment, any byte is the comment's.
        {"# gr\xf6\xdf\xe9\n[gamepad]\naim_speed = 600 # \xe9\ndead_zone = 30\n", "", 600},
        {"[gamepad]\naim_speed = 600 # caf\xc3\xa9\ndead_zone = 30\n", "", 600},
    };
    for (const auto &c : cases) {
        write_file("config.ini", "[graphics]\nfullscreen = 0\n" + c.text);
        use(config_file_places());
        std::vector<std::string> problems;
        read_key_bindings(&problems);
        const pad_bindings pad = read_pad_bindings(&problems);
        EXPECT_EQ(problems, c.problem.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{file + c.problem})
            << c.text;
        EXPECT_EQ(pad.aim_speed, c.aim_speed) << c.text;
        EXPECT_EQ(pad.dead_zone, 30) << c.text;
    }
    write_file("config.ini", "[graphics]\nfullscreen = 1" + nul + "\n");
    use(config_file_places());
    std::string problem;
    EXPECT_FALSE(read_fullscreen_choice(&problem));
    EXPECT_EQ(problem, file + "[graphics] fullscreen = 1\\x00 is neither 0 nor 1; only 1 means "
                              "full-screen, so the game plays in a window");
}

TEST_F(config_test, a_scale_that_cannot_be_read_is_named_with_its_file)
{
    // The set-up points XDG_CONFIG_HOME at the "own" folder, so this is the player's own place.
    // The message has to name this file, not the working folder's.
    std::filesystem::create_directories(folder + "/own/krellwick");
    write_file(folder + "/own/krellwick/config.ini", "[graphics]\nscale = 3x # big\n");
    read_config_files();
    std::string problem;
    // A bad scale is not cut down to its leading digits: 3x does not become 3, and the answer is
    // the same constant whatever was written, with the reason in problem.
    EXPECT_EQ(read_scale_choice(&problem), scale_from_config);
    EXPECT_EQ(problem, folder + "/own/krellwick/config.ini: [graphics] scale = 3x is neither a "
                                "whole number from 1 to 64 nor auto, and is left aside");
}

TEST_F(config_test, a_long_line_within_the_limit_does_not_hide_the_key)
{
    // The text comes to 60029 bytes, under the limit, nearly all of it in one line ahead of the
    // section. Full screen is what an absent key gives, so false proves that the key was found
    // behind it.
    write_file("config.ini", "# " + std::string(60000, 'x') + "\n[graphics]\nfullscreen = 0\n");
    read_config_files();
    std::string problem;
    EXPECT_FALSE(read_fullscreen_choice(&problem));
}

// Whatever the files hold, every key the library reads in one of them alone
// (its bytes made readable) reads, in the merged configuration, as in the
// first file that gives it (the game's own keys without a trailing comment).
TEST_F(config_test, the_merged_keys_read_as_the_library_reads_the_first_file_that_gives_them)
{
    const unsigned seed = test_seed(25);
    std::mt19937 rng(seed);
    const std::vector<std::string> pieces = {"[graphics]", "[joystick]",
                                             "[]",         "[#x]",
                                             "[a",         "]",
                                             "fullscreen", "scale",
                                             "name",       "=",
                                             " ",          "\t",
                                             "#",          "\n",
                                             "\r",         "1",
                                             "0",          "\xc3\xa9",
                                             "\xe2\x80",   "\xff",
                                             "\x80",       std::string(1, '\0')};
    // The library's own reading of one text: each of its keys, and what it gives for it.
    struct key {
        std::string section, name, value;
    };
    const auto keys_alone = [](const std::string &text) {
        std::vector<key> keys;
        push_config_state();
        set_config_data(text.c_str(), int(text.size()));
        const char **sections = nullptr, **names = nullptr;
        const int s = list_config_sections(&sections);
        for (int i = -1; i < s; i++) {
            const char *section = i < 0 ? "" : sections[i];
            for (int j = 0, n = list_config_entries(section, &names); j < n; j++) {
                std::string value = get_config_string(section, names[j], "");
                if (ustricmp(section, "[graphics]") == 0 &&
                    (ustricmp(names[j], "fullscreen") == 0 || ustricmp(names[j], "scale") == 0)) {
                    value = value.substr(0, value.find('#'));
                    value.erase(value.find_last_not_of(" \t\v\f") + 1);
                }
                keys.push_back({section, names[j], value});
            }
            free_config_entries(&names);
        }
        free_config_entries(&sections);
        pop_config_state();
        return keys;
    };
    const std::vector<std::string> places = {folder + "/none.ini", folder + "/1.ini",
                                             folder + "/2.ini", folder + "/3.ini"};
    for (int run = 0; run < 300; run++) {
        std::vector<std::string> texts(3);
        for (size_t f = 0; f < texts.size(); f++) {
            for (int i = int(rng() % 200); i > 0; i--)
                texts[f] +=
                    rng() % 8 ? pieces[rng() % pieces.size()] : std::string(1, char(rng() % 256));
            write_file(places[f + 1], texts[f]);
        }
        use(places);
        for (std::string &text : texts)
            text = readable_config_text(text);
        for (size_t f = 0; f < texts.size(); f++)
            for (const key &k : keys_alone(texts[f])) {
                if (k.name[0] == '[')
                    continue;   // a broken section line
                // The first file that gives the key a value, as the library reads it alone.
                std::string first;
                for (size_t g = 0; g < texts.size() && first.empty(); g++)
                    for (const key &other : keys_alone(texts[g]))
                        if (first.empty() && !other.value.empty() &&
                            ustricmp(other.section.c_str(), k.section.c_str()) == 0 &&
                            ustricmp(other.name.c_str(), k.name.c_str()) == 0)
                            first = other.value;
                ASSERT_EQ(get_config_string(k.section.c_str(), k.name.c_str(), ""), first)
                    << "seed " << seed << ", run " << run << ", " << k.section << " " << k.name
                    << " in file " << f + 1 << ":\n"
                    << texts[f];
            }
    }
}

}   // namespace
