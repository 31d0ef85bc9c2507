// SPDX-License-Identifier: MIT
// recording_format.cpp: the recording's vocabulary (key and value names, how values are written) and its writer.
#include "recording/recording_format.h"

const char recording_format_name[] = "krellwick-recording";

const char *const recorded_key_names[game_key_count] = {"SPACE", "ENTER", "UP", "DOWN", "A",
                                                        "D",     "R",     "M",  "F1"};

const checkpoint_value checkpoint_values[checkpoint_value_count] = {
    {"screen_state", kind_integer, true},
    {"menu_cursor", kind_integer, true},
    {"level", kind_integer, true},
    {"briefing_active", kind_integer, true},
    {"score", kind_integer, true},
    {"enemies_left", kind_integer, true},
    {"clock", kind_clock, true},
    {"player_x", kind_float, true},
    {"player_y", kind_float, true},
    {"health", kind_float, true},
    {"armour", kind_float, true},
    {"left_gun_ammo", kind_integer, true},
    {"right_gun_ammo", kind_integer, true},
    {"random_state", kind_hex, true},
    {"enemies", kind_hex, true},
    // For checks written by hand.
    {"enemy_count", kind_integer, false},
    {"player_vx", kind_float, false},
    {"player_vy", kind_float, false},
    {"player_airborne", kind_integer, false},
    {"reload_requested", kind_integer, false},
    {"shot_fired", kind_integer, false},
    {"aim_angle", kind_double, false},
};

double clock_value(long long minutes, long long seconds, long long millis)
{
    return double(minutes) * 1e7 + double(seconds) * 1e4 + double(millis);
}

recording_writer::recording_writer(const std::string &game_version, int rules)
{
    text_ =
        std::string(recording_format_name) + " " + std::to_string(recording_format_version) + "\n";
    text_ += "game " + game_version + "\n";
    text_ += "rules " + std::to_string(rules) + "\n";
}

bool recording_writer::add_tick(const tick_command &c)
{
    if (ticks_ >= recording_longest)
        return false;
    if (run_ticks_ > 0 && c != run_command_)
        close_run();
    run_command_ = c;
    run_ticks_++;
    ticks_++;
    return true;
}

bool recording_writer::checkpoint_due() const
{
    return ticks_ > 0 && ticks_ % checkpoint_every == 0 && checkpoint_tick_ != ticks_;
}

void recording_writer::close_run()
{
    if (run_ticks_ == 0)
        return;
    text_ += "play " + std::to_string(run_ticks_);
    if (run_command_.keys) {
        text_ += " keys";
        for (int i = 0; i < game_key_count; i++)
            if (run_command_.keys & (1u << i))
                text_ += std::string(" ") + recorded_key_names[i];
    }
    if (run_command_.pointer_x != written_x_ || run_command_.pointer_y != written_y_) {
        text_ += " pointer " + std::to_string(run_command_.pointer_x) + " " +
                 std::to_string(run_command_.pointer_y);
        written_x_ = run_command_.pointer_x;
        written_y_ = run_command_.pointer_y;
    }
    if (run_command_.buttons)
        text_ += " buttons " + std::to_string(run_command_.buttons);
    text_ += "\n";
    run_ticks_ = 0;
}

void recording_writer::add_checkpoint(const double values[checkpoint_value_count])
{
    close_run();
    checkpoint_tick_ = ticks_;
    text_ += "checkpoint " + std::to_string(ticks_);
    for (int v = 0; v < checkpoint_value_count; v++)
        if (checkpoint_values[v].in_checkpoint)
            text_ += std::string(" ") + checkpoint_values[v].name + " " +
                     format_value(checkpoint_values[v].kind, values[v]);
    text_ += "\n";
}

void recording_writer::finish(const double values[checkpoint_value_count])
{
    if (ticks_ > 0 && checkpoint_tick_ != ticks_)
        add_checkpoint(values);
    close_run();
    text_ += "end " + std::to_string(ticks_) + "\n";
}

std::string recording_writer::take_text()
{
    std::string taken;
    taken.swap(text_);
    return taken;
}

int64_t recording_writer::ticks() const
{
    return ticks_;
}
