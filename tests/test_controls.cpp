// SPDX-License-Identifier: MIT
// test_controls.cpp: [keys] and [gamepad] read from the configuration: good entries taken, bad ones named and left aside, clashes settled.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/controls.h"
#include "support/headless.h"

namespace {

// Sets configuration text, runs the readers of [keys] and [gamepad] over it, and compares the
// bindings and messages with tables of expected results. The fixture starts a test with no
// configuration files and empties the text after it. In between, a test gives its text through
// use_config, or names real files with use_config_files, and then calls a reader. Bindings and
// messages are both compared in full, so an entry refused in silence fails, and so does one that
// disturbs a neighbour. The configuration is state shared by the whole program, so it must be set
// before a reader is called.
class controls_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        // No file read: the messages name config.ini.
        use_config_files({}, stderr);
    }
    void TearDown() override
    {
        // Empties the text a test has set, so that the next test does not read its entries.
        set_config_data("", 0);
        headless_test::TearDown();
    }
    static void use_config(const char *text)
    {
        // The length leaves out the closing zero byte, so the reader sees exactly the characters
        // of the literal.
        set_config_data(text, int(std::strlen(text)));
    }
};

// Indexed by game_key: the checks below use one k for this table and for game_key(k), so the order
// here must be the enumeration's.
const int designed_keys[game_key_count] = {KEY_SPACE, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_A,
                                           KEY_D,     KEY_R,     KEY_M,  KEY_F1};

TEST_F(controls_test, key_names_are_the_librarys_in_any_case_with_or_without_key_)
{
    struct {
        const char *name;
        // 0 is the answer for a name that is no key. The empty string, a bare "KEY_", a name with
        // a leading space and KEY_MAX, which is a limit and no key, must give it.
        int scancode;
    } cases[] = {
        {"SPACE", KEY_SPACE},
        {"space", KEY_SPACE},
        {"KEY_SPACE", KEY_SPACE},
        {"key_f12", KEY_F12},
        {"0_PAD", KEY_0_PAD},
        {"lshift", KEY_LSHIFT},
        {"Stop", KEY_STOP},
        {"semicolon", KEY_SEMICOLON},
        {"capslock", KEY_CAPSLOCK},
        {"", 0},
        {"KEY_", 0},
        {"SPACEBAR", 0},
        {" SPACE", 0},
        {"KEY_MAX", 0},
        {"F13", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scancode_named(c.name), c.scancode) << "'" << c.name << "'";
    // Every name the messages use reads back as its key.
    for (int k = 1; k < KEY_MAX; k++) {
        // A scancode named "?" has no name to read back. The loop starts at 1 because 0 stands for
        // no key.
        if (std::strcmp(scancode_name(k), "?") != 0) {
            EXPECT_EQ(scancode_named(scancode_name(k)), k) << scancode_name(k);
        }
    }
}

TEST_F(controls_test, keys_good_and_bad)
{
    struct {
        const char *config;
        std::map<game_key, int> moved;   // the keys that differ from the design's
        std::vector<std::string> problems;
    } cases[] = {
        {"", {}, {}},
        {"[graphics]\nfullscreen = 0\n", {}, {}},
        {"[keys]\nwalk_left = J\nwalk_right = l\njump = key_i\nreload = K\nall_jump = N\ngrid = "
         "F2\n",
         {{game_key_a, KEY_J},
          {game_key_d, KEY_L},
          {game_key_space, KEY_I},
          {game_key_r, KEY_K},
          {game_key_m, KEY_N},
          {game_key_f1, KEY_F2}},
         {}},
        // AZERTY's Q in A's place; a swap is no clash; a key named as designed is no move.
        {"[KEYS]\nWALK_LEFT = q\n", {{game_key_a, KEY_Q}}, {}},
        {"[keys]\nwalk_left = D\nwalk_right = A\n", {{game_key_a, KEY_D}, {game_key_d, KEY_A}}, {}},
        {"[keys]\njump = M\nall_jump = SPACE\n",
         {{game_key_space, KEY_M}, {game_key_m, KEY_SPACE}},
         {}},
        {"[keys]\nwalk_right = D\njump = SPACE\n", {}, {}},
        {"[keys]\njump =\n", {}, {}},
        {"[keys]\njump = # none\n", {}, {}},
        {"[keys]\njump = W   # the other hand\nreload=K#\n",
         {{game_key_space, KEY_W}, {game_key_r, KEY_K}},
         {}},
        {"[keys]\njump = SPCE\n",
         {},
         {"config.ini: [keys] jump = SPCE is not a key name; jump keeps SPACE"}},
        {"[keys]\njump = SPACE BAR\n",
         {},
         {"config.ini: [keys] jump = SPACE BAR is not a key name; jump keeps SPACE"}},
        {"[keys]\ngrid = \x01\x7f\n",
         {},
         // Raw here: say() shows them as \xNN.
         {"config.ini: [keys] grid = \x01\x7f is not a key name; grid keeps F1"}},
        // An action on another's key keeps its own; of two moved to one key the later does.
        {"[keys]\nwalk_left = D\n",
         {},
         {"config.ini: [keys] walk_left = D is walk_right's key too; walk_left keeps A"}},
        {"[keys]\nwalk_right = D\nwalk_left = D\n",
         {},
         {"config.ini: [keys] walk_left = D is walk_right's key too; walk_left keeps A"}},
        {"[keys]\njump = W\nreload = W\n",
         {{game_key_space, KEY_W}},
         {"config.ini: [keys] reload = W is jump's key too; reload keeps R"}},
        // The one that gives way goes home, and may then push out one that took its key.
        {"[keys]\njump = A\nreload = SPACE\n",
         {},
         {"config.ini: [keys] jump = A is walk_left's key too; jump keeps SPACE",
          "config.ini: [keys] reload = SPACE is jump's key too; reload keeps R"}},
        // The menu's keys and ESC stay theirs.
        {"[keys]\njump = ENTER\nwalk_left = up\nwalk_right = DOWN\ngrid = ESC\n",
         {},
         {"config.ini: [keys] walk_left = UP is the menu's key too; walk_left keeps A",
          "config.ini: [keys] walk_right = DOWN is the menu's key too; walk_right keeps D",
          "config.ini: [keys] jump = ENTER is the menu's key too; jump keeps SPACE",
          "config.ini: [keys] grid = ESC is the key that quits too; grid keeps F1"}},
        {"[keys]\nenter = SPACE\nfire = X\n",
         {},
         {"config.ini: [keys] enter is not one of walk_left, walk_right, jump, reload, all_jump, "
          "grid, and is left aside",
          "config.ini: [keys] fire is not one of walk_left, walk_right, jump, reload, all_jump, "
          "grid, and is left aside"}},
    };
    for (const auto &c : cases) {
        use_config(c.config);
        std::vector<std::string> problems;
        const key_bindings keys = read_key_bindings(&problems);
        for (int k = 0; k < game_key_count; k++) {
            const auto moved = c.moved.find(game_key(k));
            const int wanted = moved == c.moved.end() ? designed_keys[k] : moved->second;
            EXPECT_EQ(scancode_name(keys.scancodes[k]), std::string(scancode_name(wanted)))
                << "game key " << k << " with\n"
                << c.config;
        }
        EXPECT_EQ(problems, c.problems) << c.config;
    }
}

// Buttons and axes are numbered apart, so jump = 1 and an axis 1 do not clash, while reload = 0
// clashes with jump's button 0. As with the keys, a swap stands: walk_x = 3 and aim_x = 0 in one
// text give no message, although 3 is aim_x's designed axis.
TEST_F(controls_test, gamepad_good_and_bad)
{
    const pad_bindings designed = designed_pad_bindings();
    struct change {
        // Tells which table the change is for: true for axes, false for buttons. The index in
        // which has a meaning only together with it.
        bool axis;
        int which, value;
    };
    struct {
        const char *config;
        std::vector<change> changes;
        // Given in full for each case, not as changes: 20 and 640 are what remains when the text
        // sets neither or its value is refused, as 95 is for being above 90 and 0 for being below
        // 1.
        int dead_zone, aim_speed;
        std::vector<std::string> problems;
    } cases[] = {
        {"", {}, 20, 640, {}},
        {"[gamepad]\njump = 1\nfire_left = none\ngrid = 9\nwalk_x = 3\naim_x = 0\n"
         "dead_zone = 35\naim_speed = 300\n",
         {{false, pad_jump, 1},
          {false, pad_fire_left, pad_unbound},
          {false, pad_grid, 9},
          {true, axis_walk_x, 3},
          {true, axis_aim_x, 0}},
         35,
         300,
         {}},
        {"[gamepad]\njump = 1 # east\naim_speed = 320 # slower\n",
         {{false, pad_jump, 1}},
         20,
         320,
         {}},
        {"[gamepad]\ntrigger_left = NONE\ntrigger_right = none\nfire_left = 6\nquit = 10\n",
         {{true, axis_trigger_left, pad_unbound},
          {true, axis_trigger_right, pad_unbound},
          {false, pad_fire_left, 6},
          {false, pad_quit, 10}},
         20,
         640,
         {}},
        {"[gamepad]\njump = 32\nenter = -1\nreload = 2.0\naim_x = 15\naim_y = x\n",
         {},
         20,
         640,
         {"config.ini: [gamepad] jump = 32 is neither a button number from 0 to 31 nor none; jump "
          "keeps 0",
          "config.ini: [gamepad] enter = -1 is neither a button number from 0 to 31 nor none; "
          "enter keeps 7",
          "config.ini: [gamepad] reload = 2.0 is neither a button number from 0 to 31 nor none; "
          "reload keeps 2",
          "config.ini: [gamepad] aim_x = 15 is neither an axis number from 0 to 14 nor none; "
          "aim_x keeps 3",
          "config.ini: [gamepad] aim_y = x is neither an axis number from 0 to 14 nor none; aim_y "
          "keeps 4"}},
        {"[gamepad]\nreload = 0\naim_x = 1\n",
         {},
         20,
         640,
         {"config.ini: [gamepad] reload = 0 is jump's button too; reload keeps 2",
          "config.ini: [gamepad] aim_x = 1 is walk_y's axis too; aim_x keeps 3"}},
        {"[gamepad]\ndead_zone = 95\naim_speed = 0\n",
         {},
         20,
         640,
         {"config.ini: [gamepad] dead_zone = 95 is not a whole number from 0 to 90; it stays 20",
          "config.ini: [gamepad] aim_speed = 0 is not a whole number from 1 to 10000; it stays "
          "640"}},
        {"[gamepad]\nrumble = 1\n",
         {},
         20,
         640,
         {"config.ini: [gamepad] rumble is not one of jump, enter, reload, all_jump, grid, "
          "fire_left, fire_right, quit, walk_left, walk_right, up, down, walk_x, walk_y, dpad_x, "
          "dpad_y, aim_x, aim_y, trigger_left, trigger_right, dead_zone, aim_speed, and is left "
          "aside"}},
    };
    for (const auto &c : cases) {
        use_config(c.config);
        std::vector<std::string> problems;
        const pad_bindings read = read_pad_bindings(&problems);
        // A fresh copy for each case, so that the changes of one do not build up in the next.
        pad_bindings wanted = designed;
        // The condition picks the array and ch.which the place in it: {true, axis_walk_x, 3} sets
        // wanted.axes[axis_walk_x] to 3. The highest number the readers accept, 31, fits in an
        // int8_t.
        for (const change &ch : c.changes)
            (ch.axis ? wanted.axes : wanted.buttons)[ch.which] = int8_t(ch.value);
        // Goes through the whole table and not just the changed entries, so a binding moved by
        // mistake is found as well.
        for (int a = 0; a < pad_action_count; a++)
            EXPECT_EQ(read.buttons[a], wanted.buttons[a]) << pad_action_names[a] << " with\n"
                                                          << c.config;
        for (int a = 0; a < pad_axis_use_count; a++)
            EXPECT_EQ(read.axes[a], wanted.axes[a]) << pad_axis_use_names[a] << " with\n"
                                                    << c.config;
        EXPECT_EQ(read.dead_zone, c.dead_zone) << c.config;
        EXPECT_EQ(read.aim_speed, c.aim_speed) << c.config;
        EXPECT_EQ(problems, c.problems) << c.config;
    }
}

TEST_F(controls_test, a_line_names_the_file_that_gave_the_entry)
{
    const temp_folder folder;
    const std::string own = folder.path + "/own.ini", system = folder.path + "/system.ini";
    write_file(own, "[graphics]\n[keys]\njump = SPCE\n");
    write_file(system, "[gamepad]\njump = x\n[keys]\nreload = NOPE\n");
    use_config_files({own, system}, stderr);
    std::vector<std::string> problems;
    read_key_bindings(&problems);
    read_pad_bindings(&problems);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            own + ": [keys] jump = SPCE is not a key name; jump keeps SPACE",
                            system + ": [keys] reload = NOPE is not a key name; reload keeps R",
                            system + ": [gamepad] jump = x is neither a button number from 0 to "
                                     "31 nor none; jump keeps 0"}));
}

}   // namespace
