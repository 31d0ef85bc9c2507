// SPDX-License-Identifier: MIT
// test_snapshot.cpp: a snapshot holds every global of the game: the library's own symbols say which there are; one restored plays on as the game it was taken from.
#include "support/headless.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/world/state.h"
#include "recording/checkpoint.h"
#include "recording/snapshot.h"

namespace {

// The folders whose globals are the game's state: the flags and the
// command, the world, the front end, and the drawers, which must hold none
// of their own.
const char *const state_folders[] = {"game/base", "game/world", "game/front", "game/render"};

// The writable globals the objects of the game's library define, by the
// folder of their source: name (without namespace) and section, as nm
// lists them.
struct global_variable {
    std::string name, object;
};

std::vector<global_variable> globals_of_state_folders()
{
    const std::string library = KRELLWICK_CORE_LIBRARY;
    const std::string command = "nm -A -C -f sysv --defined-only '" + library + "' 2>/dev/null";
    std::FILE *listing = popen(command.c_str(), "r");
    if (!listing)
        return {};
    std::vector<global_variable> found;
    char line[4096];
    while (std::fgets(line, sizeof line, listing)) {
        // "library:object.cpp.o:name   |value|class|type|size|line|section"
        std::string text = line;
        if (text.compare(0, library.size() + 1, library + ":") != 0)
            continue;
        text = text.substr(library.size() + 1);
        std::vector<std::string> fields;
        size_t at = 0;
        for (size_t bar; (bar = text.find('|', at)) != std::string::npos; at = bar + 1)
            fields.push_back(text.substr(at, bar - at));
        fields.push_back(text.substr(at));
        if (fields.size() < 7)
            continue;
        auto trimmed = [](std::string s) {
            s.erase(0, s.find_first_not_of(" \t\n"));
            s.erase(s.find_last_not_of(" \t\n") + 1);
            return s;
        };
        const std::string section = trimmed(fields[6]);
        const bool writable =
            (section.rfind(".data", 0) == 0 && section.rfind(".data.rel.ro", 0) != 0) ||
            section.rfind(".bss", 0) == 0 || section.rfind(".tbss", 0) == 0 ||
            section.rfind(".tdata", 0) == 0;
        const std::string head = trimmed(fields[0]);
        const size_t colon = head.find(':');
        if (!writable || colon == std::string::npos)
            continue;
        std::string object = head.substr(0, colon);
        std::string name = head.substr(colon + 1);
        // The compiler's own: personality references, guards of local
        // statics, the sanitizers' records (reserved names, "__...").
        if (name.rfind("DW.ref.", 0) == 0 || name.rfind("guard variable", 0) == 0 ||
            name.rfind("__", 0) == 0)
            continue;
        const size_t scope = name.rfind("::");
        if (scope != std::string::npos)
            name = name.substr(scope + 2);
        found.push_back({name, object});
    }
    pclose(listing);
    return found;
}

// The folder of src/ whose source file an object of the library was built
// from ("state.cpp.o" from src/game/world/state.cpp: "game/world"), or "".
std::string folder_of(const std::string &object)
{
    const std::string source = object.substr(0, object.size() - 2);   // the ".o" off
    const std::filesystem::path src = std::string(KRELLWICK_SOURCE_DIR) + "/src";
    for (const auto &entry : std::filesystem::recursive_directory_iterator(src))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / source))
            return std::filesystem::relative(entry.path(), src).generic_string();
    return "";
}

using snapshot_test = screen_test;

TEST_F(snapshot_test, every_global_of_the_game_is_in_a_snapshot_or_left_out_on_purpose)
{
    const std::vector<global_variable> globals = globals_of_state_folders();
    ASSERT_FALSE(globals.empty()) << "nm listed nothing of " << KRELLWICK_CORE_LIBRARY;
    std::set<std::string> known;
    for (const std::string &name : snapshot_part_names())
        known.insert(name);
    for (const std::string &name : snapshot_left_out_names())
        known.insert(name);

    int seen = 0;
    std::set<std::string> listed;
    for (const global_variable &g : globals) {
        const std::string folder = folder_of(g.object);
        if (std::find(std::begin(state_folders), std::end(state_folders), folder) ==
            std::end(state_folders))
            continue;
        seen++;
        listed.insert(g.name);
        EXPECT_TRUE(known.count(g.name))
            << "src/" << folder << "/" << g.object.substr(0, g.object.size() - 2) << ": " << g.name
            << " is in no snapshot (src/recording/snapshot.cpp copies the game's "
            << "globals, or says why one is left out)";
    }
    EXPECT_GT(seen, 60) << "the world alone has more globals than that";
    // And the lists name nothing that is not there.
    for (const std::string &name : known)
        EXPECT_TRUE(listed.count(name))
            << name << " is named in a snapshot's lists but is no global";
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
