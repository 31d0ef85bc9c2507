// SPDX-License-Identifier: MIT
// test_snapshot.cpp: a snapshot holds every writable global of the game but those left out on purpose; one restored plays on as the game it was taken from.
#include "support/headless.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "game/world/state.h"
#include "recording/checkpoint.h"
#include "recording/snapshot.h"

namespace {

bool starts_with(const std::string &text, const char *head)
{
    return text.rfind(head, 0) == 0;
}

// The writable globals that nm lists in the objects built from src/game/,
// by the last part of their name, leaving out the compiler's own.
std::set<std::string> writable_globals_of_the_game()
{
    std::ifstream objects(KRELLWICK_GAME_OBJECTS);
    std::string command = "nm -C --defined-only -f sysv", object;
    while (std::getline(objects, object))
        if (!object.empty())
            command += " '" + object + "'";
    std::set<std::string> names;
    std::FILE *listing = popen((command + " 2>/dev/null").c_str(), "r");
    if (!listing)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, listing)) {
        // "name   |value|class|type|size|line|section"
        const std::string text = line;
        const size_t first_bar = text.find('|'), last_bar = text.rfind('|');
        if (first_bar == std::string::npos)
            continue;
        std::string name = text.substr(0, text.find_last_not_of(' ', first_bar - 1) + 1);
        const std::string section = text.substr(last_bar + 1);
        const bool writable =
            (starts_with(section, ".data") && !starts_with(section, ".data.rel.ro")) ||
            starts_with(section, ".bss") || starts_with(section, ".tdata") ||
            starts_with(section, ".tbss");
        // Guards of local statics, exception personality references, the sanitizers' records.
        if (!writable || starts_with(name, "guard variable") || starts_with(name, "DW.ref.") ||
            starts_with(name, "__"))
            continue;
        name = name.substr(0, name.find("[abi:"));   // a std::string's tag
        const size_t scope = name.rfind("::");
        names.insert(scope == std::string::npos ? name : name.substr(scope + 2));
    }
    pclose(listing);
    return names;
}

using snapshot_test = screen_test;

TEST_F(snapshot_test, every_writable_global_of_the_game_is_in_a_snapshot_or_left_out_on_purpose)
{
    // The values src/recording/snapshot.cpp copies...
    const std::set<std::string> copied = {"flags", "front", "world", "tile_map"};
    // ...and those it leaves out, each with the reason.
    const std::map<std::string, std::string> left_out = {
        {"back_buffer", "the picture: every frame draws all of it afresh"},
        {"images", "the archive, loaded once at start-up"},
        {"menu_backdrop", "the same bitmap all run long: a snapshot copies its pixels"},
        {"shapes", "the particles' shapes, each worked out from its radius alone"},
        {"key_controls", "the player's key bindings, read at start-up"},
        {"pad_controls", "the player's pad bindings, read at start-up"},
        {"remembered", "the command builder's memory of the pads and the pointer: a replay builds "
                       "no command"},
        {"end_passed_over", "the ESC that ended a watched run, which the loop's head passes over"},
        {"run_cursor", "the score page's cursor over its runs, which the game never sees"},
        {"run_key_latch", "that cursor's latch"},
        {"run_to_watch", "the run ENTER on the page asked to watch, for the program to play"},
        {"run_note", "the line under the score page about the run watched, the program's"},
    };
    const std::set<std::string> found = writable_globals_of_the_game();
    ASSERT_FALSE(found.empty()) << "nm listed nothing of the objects in " KRELLWICK_GAME_OBJECTS;
    for (const std::string &name : found)
        EXPECT_TRUE(copied.count(name) || left_out.count(name))
            << name << " is a writable global of src/game/ that no snapshot holds: make it a "
            << "member of one of the state values, or say here why a snapshot leaves it out";
    for (const std::string &name : copied)
        EXPECT_TRUE(found.count(name)) << name << " is named here but is no global of src/game/";
    for (const auto &named : left_out)
        EXPECT_TRUE(found.count(named.first))
            << named.first << " is named here but is no global of src/game/";
}

TEST_F(snapshot_test, a_snapshot_restored_plays_on_as_the_game_it_was_taken_from)
{
    // Into level 2's play, the enemies jumping, the pointer on the way of some.
    enter_level(2);
    hold(game_key_m);
    hold(game_key_d);
    point_at(250, 150);
    buttons(1);
    play(1500);
    game_snapshot taken;
    take_snapshot(&taken);
    buttons(0);
    play(3000);
    double first[checkpoint_value_count];
    read_checkpoint_values(first);
    game_snapshot later;
    take_snapshot(&later, &taken);

    // Another turn of play first, so that everything is elsewhere.
    hold(game_key_a);
    hold(game_key_d, false);
    play(2000);
    restore_snapshot(taken);
    game_snapshot restored;
    take_snapshot(&restored);
    EXPECT_EQ(first_difference(restored, taken), "");
    buttons(0);
    hold(game_key_a, false);
    hold(game_key_d);
    play(3000);
    double second[checkpoint_value_count];
    read_checkpoint_values(second);
    for (int v = 0; v < checkpoint_value_count; v++)
        EXPECT_EQ(first[v], second[v]) << checkpoint_values[v].name;
    game_snapshot again;
    take_snapshot(&again);
    EXPECT_EQ(first_difference(again, later), "");
    // The tile map did not change in play: the later snapshot shares its copy.
    EXPECT_LT(snapshot_own_bytes(later, &taken), sizeof tile_map);
}

}   // namespace
