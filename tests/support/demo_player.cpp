// SPDX-License-Identifier: MIT
// demo_player.cpp: reads a recorded session and plays it through the game's own input path.
#include "support/demo_player.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "frame/frame_state.h"
#include "frame/loop.h"
#include "world/random.h"
#include "world/state.h"

namespace {

// Turns each line of a session text into input or a comparison. session_player drops the comment,
// reads the first word and hands the rest of the line to start, play or check: play fills the
// library's key and mouse globals and calls update_tick, and check compares the game's globals
// with the numbers on the line. A failure is kept as a message until play_demo has it reported
// after the line, so a bad line does not stop the session. The game's state is global and carries
// over from line to line.
struct key_name {
    const char *name;
    int scancode;
};

const key_name key_names[] = {
    {"A", KEY_A},         {"D", KEY_D},   {"SPACE", KEY_SPACE}, {"ENTER", KEY_ENTER},
    {"R", KEY_R},         {"M", KEY_M},   {"UP", KEY_UP},       {"DOWN", KEY_DOWN},
    {"F1", KEY_F1},
};

// Each reader is a lambda without captures, so it converts to a plain function pointer. It fetches
// the global when called and converts it to double, so one comparison in check serves them all.
struct watched_value {
    const char *name;
    double (*read)();
};

const watched_value watched_values[] = {
    {"score", [] { return double(score); }},
    {"level", [] { return double(level); }},
    {"enemies_left", [] { return double(enemies_left); }},
    {"enemy_count", [] { return double(enemy_count); }},
    {"briefing_active", [] { return double(briefing_active); }},
    {"screen_state", [] { return double(screen_state); }},
    {"left_gun_ammo", [] { return double(left_gun_ammo); }},
    {"right_gun_ammo", [] { return double(right_gun_ammo); }},
    {"shot_fired", [] { return double(shot_fired); }},
    {"player_airborne", [] { return double(player_airborne); }},
    {"armour", [] { return double(armour); }},
    {"health", [] { return double(health); }},
    {"player_x", [] { return double(player_x); }},
    {"player_y", [] { return double(player_y); }},
};

int scancode_of(const std::string &name)
{
    for (const key_name &k : key_names)
        if (name == k.name)
            return k.scancode;
    // The library's scancodes are positive, so -1 lets play tell an unknown name from a key.
    return -1;
}

const watched_value *watched(const std::string &name)
{
    for (const watched_value &w : watched_values)
        if (name == w.name)
            return &w;
    return nullptr;
}

class session_player {
public:
    explicit session_player(const std::string &name) : name_(name) {}

    void run_line(const std::string &line, int number)
    {
        number_ = number;
        // Without a '#', find gives npos and substr keeps the whole line. A blank or comment-only
        // line yields no command and returns without a failure.
        std::istringstream in(line.substr(0, line.find('#')));
        std::string command;
        if (!(in >> command))
            return;
        if (command == "start")
            start(in);
        else if (command == "play")
            play(in);
        else if (command == "check")
            check(in);
        else
            fail() << "unknown command " << command;
    }

    long ticks() const
    {
        return ticks_;
    }

    // Reports the line's failure, if it had one.
    void report()
    {
        if (failed_)
            ADD_FAILURE() << message_.str();
        failed_ = false;
    }

private:
    // A failure message that names the session, its line and the tick.
    std::ostream &fail()
    {
        // The earlier text is dropped here, so when one line fails twice only the last failure is
        // reported.
        message_.str("");
        failed_ = true;
        return message_ << name_ << " line " << number_ << " (tick " << ticks_ << "): ";
    }

    // Sets screen_state and nothing else, so the other globals must already hold their start
    // values.
    void start(std::istringstream &in)
    {
        std::string screen;
        in >> screen;
        if (screen == "intro")
            screen_state = screen_intro;
        else if (screen == "menu")
            screen_state = screen_menu;
        else
            fail() << "unknown screen " << screen;
    }

    void play(std::istringstream &in)
    {
        long count = 0;
        if (!(in >> count) || count < 0) {
            fail() << "play needs a tick count";
            return;
        }
        std::vector<int> held;
        int held_buttons = 0;
        std::string word, mode;
        // A key name counts only after the word keys; pointer and buttons take their numbers at
        // once and clear the mode. In "play 60 keys D SPACE pointer 160 120 buttons 1", held gets
        // two scancodes, the pointer goes to (160, 120) and held_buttons becomes 1.
        while (in >> word) {
            if (word == "keys" || word == "pointer" || word == "buttons") {
                mode = word;
                if (mode == "pointer") {
                    int x = 0, y = 0;
                    if (!(in >> x >> y))
                        fail() << "pointer needs x and y";
                    mouse_x = x;
                    mouse_y = y;
                    mode.clear();
                } else if (mode == "buttons") {
                    if (!(in >> held_buttons))
                        fail() << "buttons needs a number";
                    mode.clear();
                }
            } else if (mode == "keys" && scancode_of(word) >= 0) {
                held.push_back(scancode_of(word));
            } else {
                fail() << "cannot read " << word;
                return;
            }
        }

        // Clearing the whole array first lets go of keys held by an earlier play line unless this
        // one names them too. With a count of 0 the input changes but no tick runs.
        for (int i = 0; i < KEY_MAX; i++)
            key[i] = 0;
        for (int scancode : held)
            key[scancode] = static_cast<char>(0x80);
        mouse_b = held_buttons;
        for (long t = 0; t < count; t++)
            update_tick();
        ticks_ += count;
    }

    void check(std::istringstream &in)
    {
        std::string what;
        in >> what;
        if (what == "clock") {
            std::string text;
            in >> text;
            char colon1 = 0, colon2 = 0;
            int m = -1, s = -1, ms = -1;
            std::istringstream parts(text);
            // "1:05:250" reads as m 1, s 5 and ms 250, so a leading zero makes no difference; a
            // missing part leaves the stream failed.
            parts >> m >> colon1 >> s >> colon2 >> ms;
            if (colon1 != ':' || colon2 != ':' || parts.fail()) {
                fail() << "clock needs M:S:MS";
            } else if (m != clock_minutes || s != clock_seconds || ms != clock_millis) {
                fail() << "clock is " << clock_minutes << ":" << clock_seconds << ":" << clock_millis
                       << ", expected " << text;
            }
            return;
        }
        if (what == "random_state") {
            std::string text;
            in >> text;
            const uint32_t expected = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
            if (random_state() != expected)
                fail() << "random_state is 0x" << std::hex << random_state() << ", expected " << text;
            return;
        }
        const watched_value *value = watched(what);
        double low = 0, high = 0;
        if (!value || !(in >> low)) {
            fail() << "cannot check " << what;
            return;
        }
        // A single number asks for an exact match, as high becomes low. With two, both ends are
        // allowed: "check health 40 60" passes at 40 and at 60 and fails at 61.
        if (!(in >> high))
            high = low;
        const double now = value->read();
        if (now < low || now > high) {
            std::ostream &m = fail() << what << " is " << now << ", expected ";
            if (low == high)
                m << low;
            else
                m << "between " << low << " and " << high;
        }
    }

    std::string name_;
    int number_ = 0;
    long ticks_ = 0;
    std::ostringstream message_;
    bool failed_ = false;
};

}  // namespace

long play_demo(const std::string &session, const std::string &name)
{
    session_player player(name);
    std::istringstream lines(session);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        player.run_line(line, ++number);
        // Must follow each run_line, since the next failure overwrites the message.
        player.report();
    }
    return player.ticks();
}
