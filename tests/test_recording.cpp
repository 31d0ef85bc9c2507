// SPDX-License-Identifier: MIT
// test_recording.cpp: the recording format as written and read, the refusal of bad recordings, a fuzz run.
// Over 400 lines: the tables of good and bad recordings and the fuzz run share the helpers that
// write and read them.
#include "support/headless.h"
#include "support/recordings.h"
#include "support/seed.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/state.h"
#include "recording/checkpoint.h"
#include "recording/recording_format.h"

namespace {

// Takes plain ints so that the tests can write numbers without casts. The casts narrow without a
// check, so callers keep the pointer within int16_t and the buttons within 0 to 255: 256 would
// become 0.
tick_command input(uint16_t keys, int x, int y, int buttons)
{
    tick_command in;
    in.keys = keys;
    in.pointer_x = int16_t(x);
    in.pointer_y = int16_t(y);
    in.buttons = uint8_t(buttons);
    return in;
}

// A checkpoint of the game now, and the end, as the recorder writes them.
void add_checkpoint_now(recording_writer &writer)
{
    // One slot for each entry of checkpoint_values, in that table's order; the writer gets the
    // array by position, without names.
    double values[checkpoint_value_count];
    read_checkpoint_values(values);
    writer.add_checkpoint(values);
}

// finish writes the last checkpoint itself, so no add_checkpoint call comes before it. In the
// eight-tick test below no second has passed, and the text still has "checkpoint 8" ahead of "end
// 8".
void finish_now(recording_writer &writer)
{
    double values[checkpoint_value_count];
    read_checkpoint_values(values);
    writer.finish(values);
}

// Bits of tick_command::keys. Their positions have to agree with the game's own key order, because
// the writer turns a bit into a name: key_d | key_f1 is 32 + 256 = 288 and must come out as "keys
// D F1".
enum { key_space = 1 << 0, key_enter = 1 << 1, key_a = 1 << 4, key_d = 1 << 5, key_f1 = 1 << 8 };

// A recording as the recorder makes it, of the given ticks, with its
// checkpoints every second.
std::string written(const std::vector<tick_command> &ticks)
{
    // The two arguments become the head lines "game 1.0" and "rules 1", which the tests compare
    // word for word.
    recording_writer writer("1.0", 1);
    for (const tick_command &in : ticks) {
        // The tick goes in before checkpoint_due is asked, so that the checkpoint counts it: the
        // first one stands after tick 1000, as the round-trip test expects.
        writer.add_tick(in);
        if (writer.checkpoint_due())
            add_checkpoint_now(writer);
    }
    // Has to come before take_text: it adds the last checkpoint and the end line, and the reader
    // refuses a text without an end line as cut short.
    finish_now(writer);
    return writer.take_text();
}

// Random input that changes now and then, as play does.
std::vector<tick_command> wandering_input(int count, unsigned seed)
{
    // The standard fixes the numbers mt19937 gives for a seed, and plain % is used on them because
    // the results of the library's distributions may differ between implementations. One seed
    // therefore gives the same input everywhere.
    std::mt19937 rng(seed);
    std::vector<tick_command> ticks;
    // Lives outside the loop, so an input stays as it is until a draw changes it. That is what
    // gives the writer runs of equal ticks to join.
    tick_command in;
    for (int i = 0; i < count; i++) {
        // About one tick in seven moves the pointer. The ranges are the ones the reader accepts, x
        // to 319 and y to 239; a wider draw would make it refuse the round trip.
        if (rng() % 7 == 0) {
            in.pointer_x = int16_t(rng() % 320);
            in.pointer_y = int16_t(rng() % 240);
        }
        // Any set of keys at once, but no bit at or above game_key_count.
        if (rng() % 50 == 0)
            in.keys = uint16_t(rng() % (1u << game_key_count));
        if (rng() % 40 == 0)
            in.buttons = uint8_t(rng() % 4);
        ticks.push_back(in);
    }
    return ticks;
}

using recording_test = headless_test;

// Checks the exact text, so a change to the format, to the order of the checkpoint values or to
// the start state shows up here first.
TEST_F(recording_test, the_writer_puts_runs_of_one_input_on_one_line)
{
    // The runs are 1 + 3 + 2 + 1 + 1 = 8 ticks. Keys and buttons left out of a play line mean none
    // held, while a pointer left out means it has not moved: the last two lines still have it at
    // 10 20 and do not repeat it.
    std::vector<tick_command> ticks = {input(key_space, 0, 0, 0)};
    ticks.insert(ticks.end(), 3, input(0, 0, 0, 0));
    ticks.insert(ticks.end(), 2, input(key_d, 10, 20, 0));
    ticks.push_back(input(key_d | key_f1, 10, 20, 3));
    ticks.push_back(input(0, 10, 20, 0));
    // The world as at program start: the generator's first state, no enemies.
    EXPECT_EQ(written(ticks), "krellwick-recording 2\n"
                              "game 1.0\n"
                              "rules 1\n"
                              "play 1 keys SPACE\n"
                              "play 3\n"
                              "play 2 keys D pointer 10 20\n"
                              "play 1 keys D F1 buttons 3\n"
                              "play 1\n"
                              "checkpoint 8 screen_state 0 menu_cursor 0 level 0 briefing_active 0 "
                              "score 0 enemies_left 0 clock 0:0:0 player_x 0 player_y 0 health 0 "
                              "armour 0 left_gun_ammo 0 right_gun_ammo 0 random_state 0x00000001 "
                              "enemies 0x811c9dc5\n"
                              "end 8\n");
}

TEST_F(recording_test, what_the_writer_writes_the_reader_reads_back_tick_for_tick)
{
    // The default seed is 3; the trace below adds the seed in use to any failure, so that the same
    // input can be made again.
    const unsigned seed = test_seed(3);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Not a multiple of 1000, so the last checkpoint falls on a tick of its own, 25500, and does
    // not coincide with the one at 25000. That makes 26 checkpoints, or 390 checks.
    const std::vector<tick_command> ticks = wandering_input(25500, seed);
    const std::string text = written(ticks);
    recording r;
    ASSERT_EQ(read_recording(text, &r), "");
    EXPECT_EQ(r.game_version, "1.0");
    EXPECT_EQ(r.rules, 1);
    EXPECT_EQ(r.ticks, 25500);
    // Compared tick by tick and not run by run, because a run that crosses a checkpoint is split
    // there into two play lines.
    EXPECT_TRUE(ticks_of(r) == ticks);
    // 25 checkpoints of a second and one at the end, fifteen values each,
    // and all of them hold: the world has not moved.
    ASSERT_EQ(r.checks.size(), 26u * 15u);
    EXPECT_EQ(r.checks.front().tick, 1000);
    EXPECT_EQ(r.checks.back().tick, 25500);
    // failed_check compares with the game's values at the time of the call and returns an empty
    // string when the check holds.
    for (const world_check &c : r.checks)
        EXPECT_EQ(failed_check(c), "");
}

// Format 2 names the rules before the input; format 1, which has no rules
// line, is rules 1.
TEST_F(recording_test, the_rules_line_comes_once_before_the_input)
{
    const std::string head_2 = "krellwick-recording 2\ngame 1.0\n";
    struct {
        std::string text;
        // Compared only in rows with an empty message; in the refused rows the 0 is a filler.
        int rules;
        const char *message;
    } cases[] = {
        {head_2 + "rules 1\nplay 3\nend 3\n", 1, ""},
        {head_2 + "rules 7\nplay 3\nend 3\n", 7, ""},
        {"krellwick-recording 1\ngame 1.0\nplay 3\nend 3\n", 1, ""},
        {"krellwick-recording 1\ngame 0.9\nrules 4\nplay 3\nend 3\n", 4, ""},
        {head_2 + "play 3\nend 3\n", 0, "line 3: the rules line must come before 'play'"},
        {head_2 + "end 0\n", 0, "line 3: the rules line must come before 'end'"},
        {"krellwick-recording 2\nrules 1\ngame 1.0\nend 0\n", 0,
         "line 2: the game line must come before 'rules'"},
        {head_2 + "rules 1\nrules 1\nend 0\n", 0, "line 4: a second rules line"},
        {"krellwick-recording 1\ngame 1.0\nplay 1\nrules 1\nend 1\n", 0,
         "line 4: the rules line must come before the input"},
        {head_2 + "rules 0\nend 0\n", 0, "line 3: the rules line needs the rules' number"},
        {head_2 + "rules one\nend 0\n", 0, "line 3: the rules line needs the rules' number"},
        {head_2 + "rules 1 2\nend 0\n", 0, "line 3: the rules line needs the rules' number"},
    };
    // An empty message marks a row that must be accepted.
    for (const auto &c : cases) {
        // A new recording for each row, so that the rules number checked below cannot be left over
        // from the row before.
        recording r;
        const std::string problem = read_recording(c.text, &r);
        if (*c.message == '\0') {
            EXPECT_EQ(problem, "") << c.text;
            EXPECT_EQ(r.rules, c.rules) << c.text;
        } else {
            // Position 0 means that the report begins with the wanted words; what follows them is
            // free, so a row may give only the opening.
            EXPECT_EQ(problem.find(c.message), 0u)
                << "got: " << problem << "\nwanted: " << c.message;
        }
    }
}

TEST_F(recording_test, each_checkpoint_value_reads_the_game_value_it_is_named_after)
{
    // Every value set apart from the others, so that a reader in the wrong
    // place reads the wrong number.
    flags.screen_state = 3;
    front.menu_cursor = 2;
    world.level = 7;
    world.briefing_active = 1;
    world.score = 420;
    world.enemies_left = 33;
    world.clock_minutes = 4;
    world.clock_seconds = 5;
    world.clock_millis = 678;
    world.player_x = 801.5f;
    world.player_y = 1597.25f;
    world.health = 55.5f;
    world.armour = 21.75f;
    world.left_gun_ammo = 9;
    world.right_gun_ammo = 4;
    world.enemy_count = 11;
    world.player_vx = -0.125f;
    world.player_vy = 0.0625f;
    world.player_airborne = 1;
    world.reload_requested = 1;
    world.shot_fired = 0;
    world.aim_angle = 12.5;
    struct {
        const char *name;
        double value;
    } cases[] = {
        {"screen_state", 3},
        {"menu_cursor", 2},
        {"level", 7},
        {"briefing_active", 1},
        {"score", 420},
        {"enemies_left", 33},
        {"clock", clock_value(4, 5, 678)},
        {"player_x", 801.5},
        {"player_y", 1597.25},
        {"health", 55.5},
        {"armour", 21.75},
        {"left_gun_ammo", 9},
        {"right_gun_ammo", 4},
        {"random_state", 1},
        {"enemy_count", 11},
        {"player_vx", -0.125},
        {"player_vy", 0.0625},
        {"player_airborne", 1},
        {"reload_requested", 1},
        {"shot_fired", 0},
        {"aim_angle", 12.5},
    };
    int named = 0;
    for (int v = 0; v < checkpoint_value_count; v++)
        for (auto c : cases)
            if (std::string(checkpoint_values[v].name) == c.name) {
                EXPECT_EQ(read_checkpoint_value(v), c.value) << c.name;
                named++;
            }
    // Every value but the enemies' digest is in the table above.
    EXPECT_EQ(named, checkpoint_value_count - 1);
}

// The locale the game runs in is the player's, which may write decimals
// with a comma; a recording's numbers never are.  The comma locale is made
// with localedef into the test's own folder (LOCPATH).
TEST_F(recording_test, a_float_checkpoint_reads_back_to_the_same_float_in_any_locale)
{
    const temp_folder locales_folder;
    const std::string &locales = locales_folder.path;
    const std::string made =
        "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
    const int ignored = std::system(made.c_str());
    (void)ignored;
    const scoped_env locale_path("LOCPATH", locales.c_str());
    struct {
        float value;
    } cases[] = {{1399.13086f}, {0.972856283f},   {-80712.8828f},
                 {1e-7f},       {3.40282347e38f}, {1600.0001f}};
    for (const char *locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) {
            std::printf("skipped the %s locale: localedef could not make it\n", locale);
            continue;
        }
        for (auto c : cases) {
            recording_writer writer("1.0", 1);
            writer.add_tick(tick_command());
            world.health = c.value;
            finish_now(writer);
            recording r;
            ASSERT_EQ(read_recording(writer.take_text(), &r), "") << c.value << " in " << locale;
            for (const world_check &check : r.checks)
                EXPECT_EQ(failed_check(check), "") << c.value << " in " << locale;
            world.health = std::nextafter(c.value, 0.0f);
            int failed = 0;
            for (const world_check &check : r.checks)
                failed += !failed_check(check).empty();
            EXPECT_EQ(failed, 1) << "the next float down is told apart from " << c.value;
        }
    }
    std::setlocale(LC_ALL, "C");
}

// Whole files that are wrong in one place, and the words that say so.
TEST_F(recording_test, bad_recordings_are_refused_in_one_line_naming_what_is_wrong)
{
    const std::string head = "krellwick-recording 1\ngame 1.0\n";
    struct {
        // A std::string, because some rows hold zero bytes. Those give their length, as a plain
        // literal would end at the first zero: "play 1", the zero, a newline and "end 1" with its
        // newline make 14 bytes.
        std::string text;
        // The opening words of the report, or an empty string where the text must be accepted.
        const char *message;
    } cases[] = {
        {"", "it is empty"},
        {"hello\n",
         "it is not a Krellwick recording (its first line is not 'krellwick-recording 2')"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "it is not a Krellwick recording"},
        {"krellwick-rec", "it is cut short inside its first line"},
        {"krellwick-recording 3\ngame 9.0\nend 0\n",
         "it is in format version 3, newer than this game reads (2)"},
        {"krellwick-recording 0\n", "line 1: unknown format version '0'"},
        {"krellwick-recording 01\ngame 1.0\nplay 1\nend 1\n",
         "line 1: unknown format version '01'"},
        {"krellwick-recording +1\ngame 1.0\nplay 1\nend 1\n",
         "line 1: unknown format version '+1'"},
        {"krellwick-recording one\n", "line 1: unknown format version 'one'"},
        {"krellwick-recording 1", "line 1: cut short: the file ends inside it, without a newline"},
        {"krellwick-recording 1\n", "it ends after line 1 without its end line: it is cut short"},
        {head + "play 5\nend 5", "line 4: cut short"},
        {head + "play 5\n", "it ends after line 3 without its end line"},
        {"krellwick-recording 1\nplay 5\n", "line 2: the game line must come before 'play'"},
        {"krellwick-recording 1\ngame\n", "line 2: the game line needs the game's version"},
        {head + "game 1.0\n", "line 3: a second game line"},
        {head + "play 0\nend 0\n", "line 3: play needs a count of ticks from 1 to 2147483647"},
        {head + "play 99999999999\nend 0\n", "line 3: play needs a count of ticks from 1"},
        {head + "play -4\nend 0\n", "line 3: play needs a count of ticks"},
        {head + "play\nend 0\n", "line 3: play needs a count of ticks"},
        {head + "play 2147483647\nplay 1\n",
         "line 4: the play lines come to more than 2147483647 ticks"},
        {head + "play 1 keys Q\nend 1\n", "line 3: unknown key 'Q'"},
        {head + "play 1 keys d\nend 1\n", "line 3: unknown key 'd'"},
        {head + "play 1 keys A A\nend 1\n", "line 3: key 'A' twice"},
        {head + "play 1 keys\nend 1\n", "line 3: keys without a key"},
        {head + "play 1 pointer 320 0\nend 1\n",
         "line 3: pointer needs x from 0 to 319 and y from 0 to 239"},
        {head + "play 1 pointer 0 240\nend 1\n", "line 3: pointer needs x"},
        {head + "play 1 pointer 10\nend 1\n", "line 3: pointer needs x"},
        {head + "play 1 buttons 256\nend 1\n", "line 3: buttons needs a number from 0 to 255"},
        {head + "play 1 buttons 1 buttons 2\nend 1\n",
         "line 3: cannot read 'buttons' in a play line"},
        {head + "play 1 jump\nend 1\n", "line 3: cannot read 'jump' in a play line"},
        {head + "play 10\ncheckpoint 11 score 0\nend 10\n",
         "line 4: checkpoint at tick 11, but the play lines before it come to 10 ticks"},
        {head + "play 10\ncheckpoint 10 score 0\ncheckpoint 10 level 0\nend 10\n",
         "line 5: a second checkpoint at tick 10"},
        {head + "play 10\ncheckpoint 10\nend 10\n",
         "line 4: checkpoint needs names and their values"},
        {head + "play 10\ncheckpoint 10 score\nend 10\n",
         "line 4: checkpoint needs names and their values"},
        {head + "play 10\ncheckpoint 10 speed 3\nend 10\n", "line 4: cannot check 'speed'"},
        {head + "play 10\ncheckpoint 10 score 0 score 0\nend 10\n",
         "line 4: 'score' twice in a checkpoint"},
        {head + "play 10\ncheckpoint 10 score ten\nend 10\n",
         "line 4: 'score' needs a whole number, not 'ten'"},
        {head + "play 10\ncheckpoint 10 player_x nan\nend 10\n",
         "line 4: 'player_x' needs a number, not 'nan'"},
        {head + "play 10\ncheckpoint 10 player_x 1e999\nend 10\n",
         "line 4: 'player_x' needs a number"},
        {head + "play 10\ncheckpoint 10 health 1e39\nend 10\n", "line 4: 'health' needs a number"},
        {head + "play 10\ncheckpoint 10 random_state 12\nend 10\n",
         "line 4: 'random_state' needs a hexadecimal number (0x...), not '12'"},
        {head + "play 10\ncheckpoint 10 clock 10:20\nend 10\n",
         "line 4: 'clock' needs minutes:seconds:ticks"},
        {head + "check score 0\nplay 1\nend 1\n", "line 3: a check before the first tick"},
        {head + "checkpoint 0 score 0\nplay 1\nend 1\n",
         "line 3: a checkpoint before the first tick"},
        {head + "play 1\ncheck score\nend 1\n", "line 4: check needs a name and a value"},
        {head + "play 1\ncheck random_state 0x1 0x2\nend 1\n",
         "line 4: 'random_state' is checked exactly"},
        {head + "play 1\ncheck armour 2 1\nend 1\n",
         "line 4: the range's highest value is below its lowest"},
        {head + "play 10\nend 9\n",
         "line 4: the end line says 9 ticks, but the play lines come to 10"},
        {head + "play 10\nend\n", "line 4: the end line needs the number of ticks"},
        {head + "play 10\nend 10 ticks\n", "line 4: the end line needs the number of ticks"},
        {head + "end 0\n", "line 3: the end line says 0 ticks: a recording holds at least one"},
        {head + "play 1\nend 1\nplay 1\n", "line 5: text after the end line"},
        {head + "play 1\nend 1\n# a comment\n\n", ""},
        {head + "jump 3\nend 0\n", "line 3: unknown command 'jump'"},
        {head + "play 1 \x01\nend 1\n", "line 3: a control byte (0x01) where text belongs"},
        {head + std::string("play 1\0\nend 1\n", 14),
         "line 3: a control byte (0x00) where text belongs"},
        {head + "# " + std::string(5000, 'x') + "\nend 0\n", "line 3: longer than 4096 bytes"},
        {head + "play 1 keys \xc3\xa9\nend 1\n", "line 3: unknown key '\\xc3\\xa9'"},
        {head + "# comments and blank lines \xc3\xa9 anywhere\n\n\tplay 1 # here too\r\nend 1\n",
         ""},
    };
    // Some rows have a second fault further down, such as "end 0" after "play 0". The report must
    // name the earlier one.
    for (const auto &c : cases) {
        recording r;
        const std::string problem = read_recording(c.text, &r);
        if (*c.message == '\0')
            EXPECT_EQ(problem, "") << c.text;
        else
            EXPECT_EQ(problem.find(c.message), 0u)
                << "got: " << problem << "\nwanted: " << c.message;
        // A report stays on one line even when it quotes the text: bytes outside ASCII are written
        // out, as in '\xc3\xa9' for the unknown key.
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

// Every way of cutting a file short, at every byte: never taken for whole.
TEST_F(recording_test, a_recording_cut_short_anywhere_is_refused)
{
    const unsigned seed = test_seed(8);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The second text, of 1100 ticks, has a checkpoint at 1000 and one at its end, so the cuts
    // also fall inside and between checkpoints.
    const std::string texts[] = {read_file(levels_0_to_2_path),
                                 written(wandering_input(1100, seed))};
    for (const std::string &text : texts) {
        recording r;
        // The whole text must read well first, or the refusals below would prove nothing about the
        // cuts.
        ASSERT_EQ(read_recording(text, &r), "");
        // Stops one short of the full size. The last cut takes only the final newline and must be
        // refused too: without that rule "end 1100" cut to "end 110" could pass for a finished
        // line.
        for (size_t length = 0; length < text.size(); length++)
            ASSERT_NE(read_recording(text.substr(0, length), &r), "")
                << "cut to " << length << " bytes";
    }
}

// A play line lost or doubled no longer matches the checkpoints' ticks.
TEST_F(recording_test, a_play_line_lost_or_doubled_breaks_the_checkpoint_stream)
{
    const unsigned seed = test_seed(11);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Checkpoints stand at 1000, 2000 and 2100, so each play line has one after it.
    const std::string text = written(wandering_input(2100, seed));
    std::vector<std::string> lines;
    // Splits into lines that keep their newline, so joining them gives the text back. This relies
    // on the text ending in a newline: otherwise find would return npos, end + 1 would wrap to 0
    // and the loop would start over for ever.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    int play_lines = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].compare(0, 5, "play ") != 0)
            continue;
        play_lines++;
        std::string without, doubled;
        // Builds both variants in one pass: one leaves line i out, the other has it twice in a
        // row.
        for (size_t j = 0; j < lines.size(); j++) {
            if (j != i)
                without += lines[j];
            doubled += lines[j];
            if (j == i)
                doubled += lines[j];
        }
        recording r;
        // A play line holds at least one tick, so the sum before the next checkpoint is always
        // off: with "play 3" lost it is 997 where the checkpoint says 1000. The words are looked
        // for anywhere, as the report begins with a line number that differs each time.
        EXPECT_NE(read_recording(without, &r).find("checkpoint at tick"), std::string::npos)
            << lines[i];
        EXPECT_NE(read_recording(doubled, &r).find("checkpoint at tick"), std::string::npos)
            << lines[i];
    }
    // Guards against a loop that found no play lines and so checked nothing. About 18 ticks in 100
    // change the input, which makes some 380 lines, well above the limit.
    EXPECT_GT(play_lines, 100);
}

TEST_F(recording_test, files_that_cannot_be_read_or_are_too_large_are_refused)
{
    const temp_folder made;
    const std::string &folder = made.path;
    // With an empty name the paths below would lie in the root folder.
    ASSERT_FALSE(folder.empty());
    recording r;
    EXPECT_EQ(load_recording(folder + "/none.rec", &r),
              "cannot read it: No such file or directory");
    // On Linux a folder can be opened for reading and fails only when it is read, so it is told
    // apart by a message of its own.
    EXPECT_EQ(load_recording(folder, &r), "it is a folder");
    write_file(folder + "/empty.rec", "");
    EXPECT_EQ(load_recording(folder + "/empty.rec", &r), "it is empty");

    // A sparse file a byte over the largest: refused without holding it all.
    const std::string large = folder + "/large.rec";
    // Starts with a sound first line, so that the size is what gets it refused and not the
    // contents.
    write_file(large, "krellwick-recording 1\n");
    // truncate also lengthens a file, and the added part takes up no disk space. 64 MiB is
    // 67108864 bytes, so the file is 67108865, the smallest size that must be refused.
    ASSERT_EQ(::truncate(large.c_str(), off_t(recording_largest_file) + 1), 0);
    EXPECT_EQ(load_recording(large, &r), "it is larger than 64 MiB, more than any recording");

    // Loaded into the same recording that the refused files were given, and the tick count must be
    // exact, so nothing may be left over from them.
    EXPECT_EQ(load_recording(levels_0_to_2_path, &r), "");
    EXPECT_EQ(r.ticks, 16134);
}

// Mutations of sound recordings, as a fuzzer makes them: the reader either
// refuses the text with a line that says why, or what it accepts holds
// together.  KRELLWICK_FUZZ_RUNS sets the number (4000 by default) and
// KRELLWICK_TEST_SEED the seed; the sanitizer build checks every read on the way.
TEST_F(recording_test, mutated_recordings_never_break_the_reader)
{
    const char *runs_text = std::getenv("KRELLWICK_FUZZ_RUNS");
    // Unset and empty both give 4000. atol turns text that is not a number into 0, which means no
    // runs at all.
    const long runs = runs_text && *runs_text ? std::atol(runs_text) : 4000;
    const unsigned seed = test_seed(12);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The second text is made from seed + 1, so that its input and the mutations do not come from
    // the same row of random numbers.
    const std::vector<std::string> seeds = {read_file(levels_0_to_2_path),
                                            written(wandering_input(2500, seed + 1))};
    // Words of the format, separators, and numbers at or past a limit: 2147483647 is the largest
    // count of ticks, the twenty nines do not fit in 64 bits and 1e400 is beyond a double.
    const char *tokens[] = {"play ",       "keys ",       "pointer ",
                            "buttons ",    "checkpoint ", "check ",
                            "end ",        "game ",       "99999999999999999999",
                            "-1",          "0x",          ":",
                            "#",           "\n",          " ",
                            "1e400",       "2147483647",  "player_x ",
                            "clock 1:2:3", "\r",          "\t"};
    std::mt19937 rng(seed);
    long accepted = 0;
    for (long run = 0; run < runs; run++) {
        std::string text = seeds[rng() % seeds.size()];
        const int mutations = 1 + int(rng() % 4);
        // Up to four changes pile up on one text. An erase or a cut can leave it empty, and the %
        // by its size below would then divide by zero.
        for (int m = 0; m < mutations && !text.empty(); m++) {
            const size_t at = rng() % text.size();
            switch (rng() % 7) {
            case 0:
                text[at] = char(text[at] ^ (1 << (rng() % 8)));
                break;
            case 1:
                text.insert(at, 1, char(rng() % 256));
                break;
            case 2:
                // erase stops at the end of the text by itself when the count reaches past it.
                text.erase(at, 1 + rng() % 40);
                break;
            case 3:
                text.insert(at, tokens[rng() % (sizeof tokens / sizeof tokens[0])]);
                break;
            case 4: {
                const size_t from = rng() % text.size();
                // substr makes a copy first, so the text can be inserted into itself; it also
                // shortens a length that runs past the end.
                text.insert(at, text.substr(from, 1 + rng() % 200));
                break;
            }
            case 5:
                // at is below the size, so this always takes off at least one byte.
                text.resize(at);
                break;
            default:
                // A digit becomes another digit, which keeps the line well formed and gets the
                // text past the first checks to those on sums and ranges. The cast is needed
                // because isdigit is undefined for a negative char. Other characters are left
                // alone.
                if (isdigit(static_cast<unsigned char>(text[at])))
                    text[at] = char('0' + rng() % 10);
                break;
            }
        }
        recording r;
        const std::string problem = read_recording(text, &r);
        if (!problem.empty()) {
            ASSERT_EQ(problem.find('\n'), std::string::npos) << problem;
            continue;
        }
        accepted++;
        // 64 bits wide, so that a sum past the limit cannot wrap round and look right.
        int64_t ticks = 0;
        for (const command_run &run_ : r.runs) {
            // A run of no ticks is never stored, just as "play 0" is refused.
            ASSERT_GE(run_.ticks, 1u);
            ASSERT_TRUE(run_.command.pointer_x >= 0 && run_.command.pointer_x < 320);
            ASSERT_TRUE(run_.command.pointer_y >= 0 && run_.command.pointer_y < 240);
            ticks += run_.ticks;
        }
        ASSERT_EQ(ticks, r.ticks);
        ASSERT_LE(r.ticks, int64_t(recording_longest));
        for (size_t i = 0; i < r.checks.size(); i++) {
            // A check belongs to a tick that is played: none before the first and none after the
            // last.
            ASSERT_TRUE(r.checks[i].tick >= 1 && r.checks[i].tick <= r.ticks);
            // Ticks may repeat but not go back, since all the values of one checkpoint share its
            // tick.
            ASSERT_TRUE(i == 0 || r.checks[i - 1].tick <= r.checks[i].tick);
            // Also fails if either bound is not a number, because a comparison with NaN is false.
            ASSERT_LE(r.checks[i].low, r.checks[i].high);
            // The result is dropped, since the game has not been played and most values need not
            // match. The call is there to run the comparison and its report on whatever values
            // were accepted.
            failed_check(r.checks[i]);
        }
    }
    // The accepted count is printed and not tested, as it depends on the seed. It tells how many
    // texts got as far as the checks on the contents.
    std::printf("%ld mutated recordings, %ld of them accepted\n", runs, accepted);
}

}   // namespace
