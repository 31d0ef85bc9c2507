// SPDX-License-Identifier: MIT
// controls.cpp: [keys] and [gamepad] read from the library's configuration, each entry checked, clashes settled.
#include "config/controls.h"

#include <allegro.h>
#include <strings.h>

#include <algorithm>
#include <charconv>

#include "config/config.h"
#include "platform/i_input.h"

const char *const pad_action_names[pad_action_count] = {
    "jump",       "enter", "reload",    "all_jump",   "grid", "fire_left",
    "fire_right", "quit",  "walk_left", "walk_right", "up",   "down"};
const char *const pad_axis_use_names[pad_axis_use_count] = {
    "walk_x", "walk_y", "dpad_x", "dpad_y", "aim_x", "aim_y", "trigger_left", "trigger_right"};

namespace {

const char *const key_action_names[key_action_count] = {"walk_left", "walk_right", "jump",
                                                        "reload",    "all_jump",   "grid"};
// The game key each action fills.
const game_key key_action_game_keys[key_action_count] = {game_key_a, game_key_d, game_key_space,
                                                         game_key_r, game_key_m, game_key_f1};

// "FILE: [section] name", the start of a message about an entry.
std::string entry_words(const char *section, const char *name)
{
    return config_file_of(section, name) + ": [" + section + "] " + shown(name);
}

// An entry's value without a comment after it ("jump = 0  # south"), or
// false when the entry is not there: the library hands back none for an
// empty value too.
bool read_value(const char *section, const char *name, std::string *value)
{
    const char *text = get_config_string(section, name, nullptr);
    if (!text)
        return false;
    std::string v = text;
    v = v.substr(0, v.find('#'));
    v.erase(v.find_last_not_of(" \t") + 1);
    *value = v;
    return !v.empty();
}

// One binding on its way from the file to the game.
struct binding {
    const char *action;   // its name in the section, or what a fixed binding serves
    int value;            // what it ends with
    int designed;
    bool asked;   // the file moved it away from its designed value
    bool fixed;   // one the file cannot move (the menu's keys, ESC)
};

// Two bindings on one value: the one the file moved gives way (of two it
// moved, the later), back to its designed value, until no two share one.
// Each round sends one moved binding home, so it ends.
void settle_clashes(std::vector<binding> &all, const char *section, const char *thing,
                    std::string (*name)(int), std::vector<std::string> *problems)
{
    for (;;) {
        size_t loser = all.size(), winner = 0;
        for (size_t j = 0; j < all.size() && loser == all.size(); j++)
            for (size_t i = 0; i < j; i++) {
                if (all[i].value == pad_unbound || all[i].value != all[j].value)
                    continue;
                loser = all[j].asked ? j : i;
                winner = loser == j ? i : j;
                break;
            }
        if (loser == all.size())
            return;
        binding &b = all[loser];
        const binding &w = all[winner];
        std::string owner = w.fixed ? std::string(w.action) : std::string(w.action) + "'s " + thing;
        problems->push_back(entry_words(section, b.action) + " = " + name(b.value) + " is " +
                            owner + " too; " + b.action + " keeps " + name(b.designed));
        b.value = b.designed;
        b.asked = false;
    }
}

// Entries of a section that name none of its actions.
void name_strangers(const char *section, const char *const *known, int known_count,
                    const std::string &list, std::vector<std::string> *problems)
{
    const char **names = nullptr;
    const int n = list_config_entries(section, &names);
    for (int i = 0; i < n; i++) {
        bool found = false;
        for (int k = 0; k < known_count && !found; k++)
            found = strcasecmp(names[i], known[k]) == 0;
        if (!found)
            problems->push_back(entry_words(section, names[i]) + " is not one of " + list +
                                ", and is left aside");
    }
    free_config_entries(&names);
}

std::string listed(const char *const *names, int count)
{
    std::string list;
    for (int i = 0; i < count; i++)
        list += std::string(i ? ", " : "") + names[i];
    return list;
}

std::string key_text(int scancode)
{
    return scancode_name(scancode);
}

std::string pad_number_text(int n)
{
    return n == pad_unbound ? std::string("none") : std::to_string(n);
}

// A button or axis number below limit, or "none"; false for anything else.
bool read_pad_number(const std::string &text, int limit, int *n)
{
    if (strcasecmp(text.c_str(), "none") == 0) {
        *n = pad_unbound;
        return true;
    }
    const char *end = text.data() + text.size();
    int value = -1;
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || value < 0 || value >= limit)
        return false;
    *n = value;
    return true;
}

// A whole number from low to high for a [gamepad] setting; *value stays
// as it is otherwise, with a line in problems.
void read_pad_setting(const char *name, int low, int high, int32_t *value,
                      std::vector<std::string> *problems)
{
    std::string text;
    if (!read_value("gamepad", name, &text))
        return;
    const char *end = text.data() + text.size();
    int n = 0;
    const auto [at, error] = std::from_chars(text.data(), end, n);
    if (error != std::errc() || at != end || n < low || n > high) {
        problems->push_back(entry_words("gamepad", name) + " = " + shown(text.c_str()) +
                            " is not a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high) + "; it stays " + std::to_string(*value));
        return;
    }
    *value = n;
}

// Reads one table of [gamepad] numbers, of buttons or of axes, over their designed values.
void read_pad_numbers(const char *const *names, int8_t *values, int count, int limit,
                      const char *thing, std::vector<std::string> *problems)
{
    const std::string a_thing = std::string(thing[0] == 'a' ? "an " : "a ") + thing;
    std::vector<binding> all;
    for (int i = 0; i < count; i++) {
        binding b{names[i], values[i], values[i], false, false};
        std::string text;
        if (read_value("gamepad", names[i], &text)) {
            int n = 0;
            if (read_pad_number(text, limit, &n)) {
                b.value = n;
                b.asked = n != b.designed;
            } else {
                problems->push_back(entry_words("gamepad", names[i]) + " = " + shown(text.c_str()) +
                                    " is neither " + a_thing + " number from 0 to " +
                                    std::to_string(limit - 1) + " nor none; " + names[i] +
                                    " keeps " + pad_number_text(b.designed));
            }
        }
        all.push_back(b);
    }
    settle_clashes(all, "gamepad", thing, pad_number_text, problems);
    for (int i = 0; i < count; i++)
        values[i] = int8_t(all[size_t(i)].value);
}

}   // namespace

key_bindings read_key_bindings(std::vector<std::string> *problems)
{
    key_bindings keys = designed_key_bindings();
    // The menu's keys and ESC come first, fixed, so that no action takes them.
    std::vector<binding> all = {
        {"the menu's key", KEY_UP, KEY_UP, false, true},
        {"the menu's key", KEY_DOWN, KEY_DOWN, false, true},
        {"the menu's key", KEY_ENTER, KEY_ENTER, false, true},
        {"the key that quits", quit_scancode, quit_scancode, false, true},
    };
    const size_t first_action = all.size();
    for (int a = 0; a < key_action_count; a++) {
        const int designed = keys.scancodes[key_action_game_keys[a]];
        binding b{key_action_names[a], designed, designed, false, false};
        std::string text;
        if (read_value("keys", key_action_names[a], &text)) {
            if (const int scancode = scancode_named(text.c_str())) {
                b.value = scancode;
                b.asked = scancode != designed;
            } else {
                problems->push_back(entry_words("keys", key_action_names[a]) + " = " +
                                    shown(text.c_str()) + " is not a key name; " +
                                    key_action_names[a] + " keeps " + scancode_name(designed));
            }
        }
        all.push_back(b);
    }
    name_strangers("keys", key_action_names, key_action_count,
                   listed(key_action_names, key_action_count), problems);
    settle_clashes(all, "keys", "key", key_text, problems);
    for (int a = 0; a < key_action_count; a++)
        keys.scancodes[key_action_game_keys[a]] = all[first_action + size_t(a)].value;
    return keys;
}

pad_bindings read_pad_bindings(std::vector<std::string> *problems)
{
    pad_bindings b = designed_pad_bindings();
    std::vector<const char *> known(pad_action_names, pad_action_names + pad_action_count);
    known.insert(known.end(), pad_axis_use_names, pad_axis_use_names + pad_axis_use_count);
    known.push_back("dead_zone");
    known.push_back("aim_speed");
    name_strangers("gamepad", known.data(), int(known.size()),
                   listed(known.data(), int(known.size())), problems);
    read_pad_numbers(pad_action_names, b.buttons, pad_action_count, pad_button_slots, "button",
                     problems);
    read_pad_numbers(pad_axis_use_names, b.axes, pad_axis_use_count, pad_axis_slots, "axis",
                     problems);
    read_pad_setting("dead_zone", 0, 90, &b.dead_zone, problems);
    read_pad_setting("aim_speed", 1, 10000, &b.aim_speed, problems);
    return b;
}
