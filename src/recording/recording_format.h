// SPDX-License-Identifier: MIT
// recording_format.h: the recording file's text: its reader and its writer, with the names of the values a checkpoint holds.
//
// A recording is a text of lines, versioned by its first line; '#' starts a
// comment.  The "game" and "rules" lines name the game that made it and the
// rules of the world it was made under.  "play" lines give the tick commands in runs ("N ticks of
// this command"), "checkpoint" and "check" lines the world's values after a tick, and the "end"
// line the number of ticks, so that a file cut short anywhere is told from a whole one.
// docs/recording-format.md describes it. Numbers are written and read without the locale.  Nothing
// here knows the world: the values a checkpoint holds come in by number, in the order of
// checkpoint_values; the reader and the writer work on text, and only
// load_recording and check_record_over open a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/tick_command.h"

enum {
    recording_format_version = 2,     // 2 names the rules in a "rules" line; 1 has none
    checkpoint_every = 1000,          // ticks: one second of play
    recording_longest = 2147483647,   // ticks in one recording, about 24.8 days
    recording_largest_file = 64 * 1024 * 1024,
    recording_longest_line = 4096,
};

// The first word of every recording.
extern const char recording_format_name[];

// The game keys by their names in a recording, in the order of game_key.
extern const char *const recorded_key_names[game_key_count];

// How a value is written and compared.  Floats are written with nine
// digits, which read back to the same float; the clock as M:S:MS.
enum value_kind { kind_integer, kind_float, kind_double, kind_hex, kind_clock };

// A value of the world that checkpoints and checks name.
struct checkpoint_value {
    const char *name;
    value_kind kind;
    bool in_checkpoint;   // written by the recorder every second; the others are for checks by hand
};
enum { checkpoint_value_count = 22 };
extern const checkpoint_value checkpoint_values[checkpoint_value_count];

// The clock's three fields in one exactly held number, as a clock value is compared.
double clock_value(long long minutes, long long seconds, long long millis);

// A value as a recording writes it.
std::string format_value(value_kind kind, double value);

// N ticks of one command.
struct command_run {
    uint32_t ticks;
    tick_command command;
};

// After `tick` ticks the value number `value` (of checkpoint_values) lies
// within [low, high].  `line` is the recording's line that asks it.
struct world_check {
    int64_t tick;
    int line;
    int value;
    double low, high;
};

struct recording {
    std::string game_version;   // the game that made it
    int rules = 1;              // the world's rules it was made under; 1 in format 1
    std::vector<command_run> runs;
    std::vector<world_check> checks;   // in the order of their ticks
    int64_t ticks = 0;                 // the sum of the runs, as the end line says
};

// Reads a recording's text.  Returns "" when it is whole and sound, else
// what is wrong, in one line ("line 12: unknown key 'Q'").
std::string read_recording(const std::string &text, recording *out);

// Reads the file at path the same way; what is wrong with it includes a file
// that cannot be read ("cannot read it: No such file or directory").
std::string load_recording(const std::string &path, recording *out);

// Whether --record may write over the file at path: "" when there is none,
// when it is empty or when it is a recording (begun with the format's name,
// whole or cut short), else why not.  Anything that is not a regular file
// is left to the writer to refuse.
std::string check_record_over(const std::string &path);

// Builds a recording's text tick by tick: the header, the runs of commands,
// a checkpoint every checkpoint_every ticks (the caller asks for it after
// the tick's update), and the end.  The text is handed over in pieces, so a
// long run need not be held whole.
class recording_writer {
public:
    recording_writer(const std::string &game_version, int rules);

    // One tick's command, before its update.  False once the recording holds
    // recording_longest ticks: the tick is not recorded.
    bool add_tick(const tick_command &c);
    // A checkpoint after the ticks added so far, with every value of
    // checkpoint_values now (those not in a checkpoint are not written).
    void add_checkpoint(const double values[checkpoint_value_count]);
    // Whether the tick just added is one that takes a checkpoint.
    bool checkpoint_due() const;
    // A last checkpoint with these values unless the last tick took one, and the end line.
    void finish(const double values[checkpoint_value_count]);

    // The lines complete so far, each handed over once.
    std::string take_text();
    int64_t ticks() const;

private:
    void close_run();

    std::string text_;
    tick_command run_command_;
    uint32_t run_ticks_ = 0;
    int16_t written_x_ = 0, written_y_ = 0;   // the pointer as the lines so far leave it
    int64_t ticks_ = 0;
    int64_t checkpoint_tick_ = 0;
};
