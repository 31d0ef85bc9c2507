// SPDX-License-Identifier: MIT
// test_world_demo.cpp: the recorded session through levels 0 to 2, and the session player's own reports.
#include "support/world_play.h"

#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "support/demo_player.h"
#include "world/state.h"

namespace {

// The failures a session reports, caught here instead of failing the test.
std::vector<std::string> failures_of(const std::string &session)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Playing the session inside its own block lets the reporter's destructor give failure
        // reporting back to googletest before the messages are read. Without that, the caller's
        // own assertions would also land in the array. The interception covers this thread alone.
        play_demo(session, "session");
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); i++)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

class demo_test : public world_test {
protected:
    void SetUp() override
    {
        world_test::SetUp();
        make_bitmaps();   // leaving the intro paints the menu backdrop
    }
};

TEST_F(demo_test, the_recorded_session_plays_levels_0_to_2_as_recorded)
{
    const std::string path = KRELLWICK_SOURCE_DIR "/tests/demos/levels_0_to_2.demo";
    const std::string session = read_file(path);
    // Stopping here makes an unreadable session file fail with its path, not with a puzzling tick
    // count further down.
    ASSERT_FALSE(session.empty()) << path;
    const long ticks = play_demo(session, "levels_0_to_2.demo");
    EXPECT_EQ(ticks, 16134);
    // Level 3 is the level counter after level 2 has been cleared and left with Enter.
    EXPECT_EQ(level, 3);
}

TEST_F(demo_test, a_wrong_checkpoint_is_reported_with_its_line)
{
    const std::string session = "start menu\n"
                                "play 1 keys ENTER\n"
                                "check level 0\n"
                                "check enemies_left 2   # level 0 has one\n";
    const std::vector<std::string> failures = failures_of(session);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("session line 4 (tick 1): enemies_left is 1, expected 2"),
              std::string::npos)
        << failures[0];
}

TEST_F(demo_test, lines_that_cannot_be_read_are_reported)
{
    struct {
        const char *line, *message;
    } cases[] = {
        {"jump 3", "unknown command jump"},
        {"play 3 keys Q", "cannot read Q"},
        {"check speed 1", "cannot check speed"},
        {"check clock 10:20", "clock needs M:S:MS"},
        {"start outro", "unknown screen outro"},
    };
    // Each case is a whole session of one line. The size is asserted before failures[0] is read,
    // because indexing an empty vector is undefined.
    for (auto c : cases) {
        const std::vector<std::string> failures = failures_of(c.line);
        ASSERT_EQ(failures.size(), 1u) << c.line;
        EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
    }
}

TEST_F(demo_test, keys_buttons_and_pointer_reach_the_game_as_written)
{
    // ENTER leaves the menu for level 0 and SPACE ends the briefing, so D and the button act from
    // the third play line on. The button held for 400 ticks costs one round, 12 to 11. The last
    // play line names no input: the button and D must read as released, while the pointer stays at
    // (300, 20).
    const std::string session = "start menu\n"
                                "play 1 keys ENTER\n"
                                "play 1 keys SPACE\n"
                                "play 400 keys D pointer 300 20 buttons 2\n"
                                "check right_gun_ammo 11\n"
                                "play 1\n";
    play_demo(session, "input");
    EXPECT_GT(player_x, 800.0f);
    EXPECT_EQ(mouse_x, 300);
    EXPECT_EQ(mouse_y, 20);
    EXPECT_EQ(mouse_b, 0);
    EXPECT_EQ(key[KEY_D], 0);
}

}  // namespace
