// SPDX-License-Identifier: MIT
// test_options.cpp: the command line: what each form asks for, and the one-line refusals.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/file_places.h"
#include "program/options.h"
#include "support/headless.h"

namespace {

// Holds what one call returned and printed. The parsed settings are not in here: they land in the
// global options, so a test must check them before it calls read() again.
struct reading {
    command_line_result result;
    std::string out, err;
};

// Runs the parser as main would, on a command line built from the given words. They are taken by
// value because argv needs writable characters that belong to this call.
reading read(std::vector<std::string> words)
{
    // The program's name goes in before any pointer is taken, since inserting moves the strings
    // and would leave earlier pointers dangling.
    words.insert(words.begin(), "krellwick");
    std::vector<char *> argv;
    // By reference, so that each pointer leads into the string kept in words and not into a loop
    // copy that is gone after its turn. An empty word still gives a valid pointer, to its
    // terminating zero.
    for (std::string &w : words)
        argv.push_back(&w[0]);
    // argv ends in a null pointer that argc does not count, hence the size() - 1 below: for
    // "--scale 3" the vector holds four entries and argc is 3.
    argv.push_back(nullptr);

    reading r;
    const streams_text text = capture_streams([&](std::FILE *out, std::FILE *err) {
        // The result leaves the lambda through the captured r, as capture_streams hands back only
        // the two texts.
        r.result = read_command_line(int(argv.size() - 1), argv.data(), out, err);
    });
    r.out = text.out;
    r.err = text.err;
    return r;
}

TEST(options, what_each_accepted_form_asks_for)
{
    // Among these forms, the later of two display choices wins, "--win" is taken as a shortened
    // "--window", a value may follow as its own word or after "=", and "auto" is read in either
    // case.
    struct {
        std::vector<std::string> words;
        int display, scale;
        std::string record, replay, timedemo;
    } cases[] = {
        {{}, display_from_config, scale_from_config, "", "", ""},
        {{"--window"}, display_choose_window, scale_from_config, "", "", ""},
        {{"--fullscreen"}, display_choose_fullscreen, scale_from_config, "", "", ""},
        {{"--fullscreen", "--window"}, display_choose_window, scale_from_config, "", "", ""},
        {{"--scale", "3"}, display_from_config, 3, "", "", ""},
        {{"--scale=1"}, display_from_config, 1, "", "", ""},
        {{"--scale", "auto"}, display_from_config, scale_auto, "", "", ""},
        {{"--scale=AUTO"}, display_from_config, scale_auto, "", "", ""},
        {{"--win", "--scale", "64"}, display_choose_window, 64, "", "", ""},
        {{"--record", "run.rec"}, display_from_config, scale_from_config, "run.rec", "", ""},
        {{"--replay=run.rec"}, display_from_config, scale_from_config, "", "run.rec", ""},
        {{"--timedemo", "run.rec", "--window"},
         display_choose_window,
         scale_from_config,
         "",
         "",
         "run.rec"},
        {{"--force", "--record", "images.dat"},
         display_from_config,
         scale_from_config,
         "images.dat",
         "",
         ""},
    };
    // Every row goes through the same global options, so the rows also check that nothing survives
    // from one call to the next: "--scale 3" comes after the window and fullscreen rows and still
    // expects display_from_config.
    for (const auto &c : cases) {
        const reading r = read(c.words);
        const std::string line = ::testing::PrintToString(c.words);
        EXPECT_FALSE(options.show_scores) << line;
        EXPECT_EQ(options.verify_file, "") << line;
        EXPECT_EQ(r.result, command_line_run) << line << ": " << r.err;
        EXPECT_EQ(options.display, c.display) << line;
        EXPECT_EQ(options.scale, c.scale) << line;
        EXPECT_EQ(options.record_file, c.record) << line;
        EXPECT_EQ(options.replay_file, c.replay) << line;
        EXPECT_EQ(options.timedemo_file, c.timedemo) << line;
        // The size is tested first because the row without words has no words[0] to read.
        EXPECT_EQ(options.force, c.words.size() > 0 && c.words[0] == "--force") << line;
        EXPECT_EQ(r.out, "") << line;
    }
}

TEST(options, scores_and_verify_ask_for_the_table_and_a_recording_played_through)
{
    EXPECT_EQ(read({"--scores"}).result, command_line_run);
    EXPECT_TRUE(options.show_scores);
    EXPECT_EQ(read({"--verify", "run.rec"}).result, command_line_run);
    EXPECT_EQ(options.verify_file, "run.rec");
    // The "--scores" call above had set this flag, so finding it false shows that the later call
    // started afresh.
    EXPECT_FALSE(options.show_scores);
    EXPECT_EQ(read({"--window", "--verify=run.rec"}).result, command_line_run);
    EXPECT_EQ(options.verify_file, "run.rec");
}

TEST(options, help_and_version_answer_and_end_the_run)
{
    const reading help = read({"--help"});
    EXPECT_EQ(help.result, command_line_done);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with"; the same idiom is used for the version and for the refusals.
    EXPECT_EQ(help.out.rfind("Usage: krellwick [OPTION]...\n", 0), 0u) << help.out;
    for (const char *option :
         {"--window", "--fullscreen", "--scale", "--record", "--replay", "--timedemo", "--force",
          "--scores", "--verify", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    EXPECT_EQ(read({"-h"}).result, command_line_done);
    // "--bogus" alone is refused, as a later test shows; here it goes unnoticed because
    // "--version" ends the reading before it.
    const reading version = read({"--version", "--bogus"});
    EXPECT_EQ(version.result, command_line_done);
    EXPECT_EQ(version.out.rfind("krellwick " KRELLWICK_VERSION "\n", 0), 0u) << version.out;
}

// The keys' paragraph names every key the game reads, and what M and F1 do.
TEST(options, help_names_every_key_of_the_game)
{
    const std::string help = read({"--help"}).out;
    const size_t keys = help.find("Keys: ");
    ASSERT_NE(keys, std::string::npos) << help;
    const std::string text = help.substr(keys);
    // Finds a word only where no letter or digit touches it on either side; a plain search for "A"
    // would be content with the one inside "SPACE". A match at the very end is fine too, as
    // indexing a string at its size gives a zero character.
    const auto word_at = [&](const std::string &word, size_t from = 0) {
        for (size_t at = text.find(word, from); at != std::string::npos;
             at = text.find(word, at + 1))
            if (!std::isalnum((unsigned char)text[at + word.size()]) &&
                (at == 0 || !std::isalnum((unsigned char)text[at - 1])))
                return at;
        return std::string::npos;
    };
    for (const char *key :
         {"SPACE", "UP", "DOWN", "ENTER", "A", "D", "mouse", "R", "M", "F1", "ESC"})
        EXPECT_NE(word_at(key), std::string::npos) << key << " in:\n" << text;
    // Searching from the key's own place ties the description to it. If the key is missing,
    // word_at gives npos, a search from there finds nothing, and the check fails as it should.
    EXPECT_NE(text.find("jump", word_at("M")), std::string::npos) << text;
    EXPECT_NE(text.find("tile grid", word_at("F1")), std::string::npos) << text;
}

// A scale out of range is refused with the range it must be in.
TEST(options, a_scale_out_of_range_is_refused_with_the_range)
{
    // 0 and 65 lie just outside the two ends of the range; 64, the upper end itself, is accepted
    // in the table of forms above.
    for (const char *scale : {"0", "65", "1000"})
        EXPECT_NE(read({"--scale", scale}).err.find("a whole number from 1 to 64, or auto"),
                  std::string::npos)
            << scale;
}

TEST(options, a_wrong_command_line_is_one_line_naming_it)
{
    struct {
        std::vector<std::string> words;
        // The text the message must contain. A missing value is blamed on the option ('--scale'),
        // a bad value on the value itself ('0'), and for options that exclude each other one of
        // them has to be named.
        const char *named;
    } cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"--bogus=1"}, "'--bogus=1'"},
        {{"-x"}, "'-x'"},
        {{"extra"}, "'extra'"},
        {{"--scale"}, "'--scale'"},
        {{"--scale", "0"}, "'0'"},
        {{"--scale", "-2"}, "'-2'"},
        {{"--scale", "2x"}, "'2x'"},
        {{"--scale", " 2"}, "' 2'"},
        {{"--scale", "65"}, "'65'"},
        {{"--scale", "99999999999999999999"}, "'99999999999999999999'"},
        {{"--scale="}, "''"},
        {{"--record"}, "'--record'"},
        {{"--window=1"}, "'--window=1'"},
        {{"--help=1"}, "'--help=1'"},
        {{"--replay", "a", "--timedemo", "b"}, "--timedemo"},
        {{"--record", "a", "--replay", "b"}, "--record"},
        {{"--verify"}, "'--verify'"},
        {{"--scores=1"}, "'--scores=1'"},
        {{"--scores", "--verify", "a"}, "--scores"},
        {{"--verify", "a", "--replay", "b"}, "--verify"},
        {{"--record", "a", "--scores"}, "--scores"},
        // An empty name names no file; without the refusal the run would go unrecorded.
        {{"--record", ""}, "'--record' needs a file name"},
        {{"--replay="}, "'--replay' needs a file name"},
        {{"--timedemo", ""}, "'--timedemo' needs a file name"},
        // Nothing of a name reaches the terminal raw.
        {{"\x1b]0;pwned\x07"}, "'\\x1b]0;pwned\\x07'"},
        {{"a\nb"}, "'a\\x0ab'"},
        {{"--verify", ""}, "'--verify' needs a file name"},
    };
    for (const auto &c : cases) {
        const reading r = read(c.words);
        const std::string line = ::testing::PrintToString(c.words);
        EXPECT_EQ(r.result, command_line_wrong) << line;
        EXPECT_EQ(r.out, "") << line;
        // Must stop the test here: with an empty text, find gives npos and size() - 1 wraps round
        // to the same number, so the one-line check below would pass.
        ASSERT_FALSE(r.err.empty()) << line;
        // The first newline is also the last character, so there is exactly one line and it is
        // finished.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << line << ": " << r.err;
        EXPECT_EQ(r.err.rfind("krellwick: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << line << ": " << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

TEST(options, help_names_the_places_each_file_is_read_from_in_their_order)
{
    const std::string help = read({"--help"}).out;
    const size_t config = help.find("config.ini"), images = help.find("images.dat");
    ASSERT_NE(config, std::string::npos) << help;
    ASSERT_NE(images, std::string::npos) << help;
    // Moves forward with each place found, so every search starts at the previous match and a
    // place listed out of order is not found.
    size_t at = config;
    for (const std::string &place :
         {std::string("the folder the game runs in"), std::string("$XDG_CONFIG_HOME/krellwick/"),
          std::string("~/.config/krellwick/"),
          std::filesystem::path(system_config_file()).parent_path().string() + "/"}) {
        // The bound at images keeps a match from the images.dat section from counting for
        // config.ini.
        const size_t found = help.find(place, at);
        EXPECT_TRUE(found != std::string::npos && found < images)
            << place << " after config.ini in:\n"
            << help;
        at = found;
    }
    // The same folder is named for config.ini too, so this search starts at images.dat to get that
    // file's own list; the data folder must then come after it.
    const size_t here = help.find("the folder the game runs in", images);
    EXPECT_NE(here, std::string::npos) << help;
    EXPECT_NE(help.find(data_folder() + "/", here), std::string::npos) << help;
}

}   // namespace
