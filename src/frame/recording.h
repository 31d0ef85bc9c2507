// SPDX-License-Identifier: MIT
// recording.h: the recording format: one tick's input, the world's checkpoint values, the text's reader and writer.
//
// A recording is a text of lines, versioned by its first line; '#' starts a
// comment.  "play" lines give the input tick by tick in runs ("N ticks of
// this input"), "checkpoint" and "check" lines the world's values after a
// tick, and the "end" line the number of ticks, so that a file cut short
// anywhere is told from a whole one.  docs/recording-format.md describes it.
// Nothing here touches a file or the display: the tests drive it headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum {
    recording_format_version = 1,
    checkpoint_every = 1000,          // ticks: one second of play
    recording_longest = 2147483647,   // ticks in one recording, about 24.8 days
    recording_largest_file = 64 * 1024 * 1024,
    recording_longest_line = 4096,
};

// What the update of one tick reads: the game's keys held, the pointer in
// picture coordinates, the mouse buttons.
struct tick_input {
    uint16_t keys = 0;   // bit i: recorded_keys[i] held
    int16_t pointer_x = 0;
    int16_t pointer_y = 0;
    uint8_t buttons = 0;   // mouse_b
};
bool operator==(const tick_input &a, const tick_input &b);
inline bool operator!=(const tick_input &a, const tick_input &b)
{
    return !(a == b);
}

// The keys the game reads, by their names in a recording.  ESC is not among
// them: it ends the loop at a pass's head and never reaches an update.
struct recorded_key {
    const char *name;
    int scancode;
};
enum { recorded_key_count = 9 };
extern const recorded_key recorded_keys[recorded_key_count];

// The input as key[], mouse_x, mouse_y and mouse_b hold it now.
tick_input read_tick_input();
// Writes it there; keys the game does not read are left as they are.
void put_tick_input(const tick_input &input);

// N ticks of one input.
struct input_run {
    uint32_t ticks;
    tick_input input;
};

// After `tick` ticks the world value number `value` lies within [low, high].
// `line` is the recording's line that asks it.
struct world_check {
    int64_t tick;
    int line;
    int value;
    double low, high;
};

struct recording {
    std::string game_version;   // the game that made it
    std::vector<input_run> runs;
    std::vector<world_check> checks;   // in the order of their ticks
    int64_t ticks = 0;                 // the sum of the runs, as the end line says
};

// Reads a recording's text.  Returns "" when it is whole and sound, else
// what is wrong, in one line ("line 12: unknown key 'Q'").
std::string read_recording(const std::string &text, recording *out);

// Reads the file at path the same way; what is wrong with it includes a file
// that cannot be read ("cannot read it: No such file or directory").
std::string load_recording(const std::string &path, recording *out);

// Whether the check holds for the world now; if not, what differs in the
// words of a replay's report: "score 40, recorded 50".
std::string failed_check(const world_check &check);

// Builds a recording's text tick by tick: the header, the runs of input,
// a checkpoint of the world every checkpoint_every ticks (the caller asks
// for it after the tick's update), and the end.  The text is handed over
// in pieces, so a long run need not be held whole.
class recording_writer {
public:
    explicit recording_writer(const std::string &game_version);

    // One tick's input, before its update.  False once the recording holds
    // recording_longest ticks: the tick is not recorded.
    bool add_tick(const tick_input &input);
    // A checkpoint of the world now, after the ticks added so far.
    void add_checkpoint();
    // Whether the tick just added is one that takes a checkpoint.
    bool checkpoint_due() const;
    // A last checkpoint unless the last tick took one, and the end line.
    void finish();

    // The lines complete so far, each handed over once.
    std::string take_text();
    int64_t ticks() const;

private:
    void close_run();

    std::string text_;
    tick_input run_input_;
    uint32_t run_ticks_ = 0;
    int16_t written_x_ = 0, written_y_ = 0;   // the pointer as the lines so far leave it
    int64_t ticks_ = 0;
    int64_t checkpoint_tick_ = 0;
};
