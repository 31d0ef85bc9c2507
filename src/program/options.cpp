// SPDX-License-Identifier: MIT
// options.cpp: the command line: --help, --version, the display, the scale, recordings, the scores.
#include "program/options.h"

#include <getopt.h>

#include <filesystem>

#include "config/file_places.h"
#include "platform/i_message.h"

#ifndef KRELLWICK_VERSION
#define KRELLWICK_VERSION "unknown"
#endif

run_options options;

void reset_options()
{
    options = run_options();
}

namespace {

enum {
    option_help = 'h',
    option_version = 'V',
    option_window = 256,
    option_fullscreen,
    option_scale,
    option_record,
    option_replay,
    option_timedemo,
    option_scores,
    option_verify,
    option_force,
};

const struct option long_options[] = {
    {"help", no_argument, nullptr, option_help},
    {"version", no_argument, nullptr, option_version},
    {"window", no_argument, nullptr, option_window},
    {"fullscreen", no_argument, nullptr, option_fullscreen},
    {"scale", required_argument, nullptr, option_scale},
    {"record", required_argument, nullptr, option_record},
    {"replay", required_argument, nullptr, option_replay},
    {"timedemo", required_argument, nullptr, option_timedemo},
    {"scores", no_argument, nullptr, option_scores},
    {"verify", required_argument, nullptr, option_verify},
    {"force", no_argument, nullptr, option_force},
    {nullptr, 0, nullptr, 0},
};

const char usage_text[] =
    "Usage: krellwick [OPTION]...\n"
    "A side-view action game: a priest with two pistols against the hopping dead.\n"
    "\n"
    "  --window           play in a window, whatever config.ini says\n"
    "  --fullscreen       play full-screen at 640x480, whatever config.ini says\n"
    "  --scale N          a window of 320N x 240N pixels, each picture pixel N x N\n"
    "                     (N from 1 to 64; one too large for the desktop is brought\n"
    "                     down to the largest that fits); --scale auto takes the\n"
    "                     largest that fits with room for the window's frame;\n"
    "                     without it, config.ini's scale, else 2 (640x480)\n"
    "  --record FILE      play as usual and write the run's input to FILE\n"
    "  --replay FILE      show the run recorded in FILE, in real time; the keys of a\n"
    "                     replay are below\n"
    "  --timedemo FILE    play the run recorded in FILE as fast as it goes, and time it\n"
    "  --force            let --record write over a FILE that is not a recording\n"
    "  --scores           print the high-score table, with whether each run's\n"
    "                     recording proves it, and the recording\n"
    "  --verify FILE      play the run recorded in FILE through, without a display,\n"
    "                     and print its score, level and ticks, and the table's run\n"
    "                     it is the recording of; status 0 when it plays as\n"
    "                     recorded to its end (to that run's score and level), 1\n"
    "                     when it does not\n"
    "  -h, --help         print this help and exit\n"
    "  -V, --version      print the version and exit\n"
    "\n";

// The closing paragraphs name the places as this very program looks in them.
void print_file_places(std::FILE *out)
{
    std::fprintf(
        out,
        "config.ini ([graphics] fullscreen, scale; [keys] the game's keys;\n"
        "[gamepad] the pad's buttons and axes) is read key by key: a key is taken\n"
        "from the first of these that gives it:\n"
        "  the folder the game runs in (only a config.ini with a [graphics] section),\n"
        "  $XDG_CONFIG_HOME/krellwick/ (~/.config/krellwick/),\n"
        "  %s/\n"
        "images.dat is read from the first of these that holds it:\n"
        "  the folder the game runs in,\n"
        "  %s/ (the program's own folder),\n"
        "  %s/\n"
        "The high-score table and its runs' recordings are kept in\n"
        "  $XDG_DATA_HOME/krellwick/ (~/.local/share/krellwick/)\n"
        "\n"
        "Keys: SPACE leaves the intro, ends a briefing and jumps; UP, DOWN and ENTER\n"
        "choose and take a menu row; ENTER goes on to the next level once one is\n"
        "cleared; A and D walk; the mouse aims and its buttons fire; R, then a button,\n"
        "reloads that pistol; M makes every enemy on the ground jump; F1, held, shows\n"
        "the tile grid and the camera cell; ESC quits.  [keys] moves SPACE, A, D, R,\n"
        "M and F1 to other keys.\n"
        "A gamepad plays too, once one of its buttons is pressed: the left stick\n"
        "walks, the right one aims, the bumpers and triggers fire, the south button\n"
        "is SPACE, Start is ENTER, and Back held for a second quits.\n"
        "\n"
        "Keys of a replay: SPACE pauses and goes on; + (or =) and - (the keypad's too)\n"
        "step the speed through 1/4, 1/2, 1, 2, 4, 8 and 16x; RIGHT and LEFT seek 10 s\n"
        "on and back, PAGE UP and PAGE DOWN a minute; HOME goes to the start, END to\n"
        "the last second; ESC ends the replay.  A bar at the bottom shows the time\n"
        "while paused, during a seek and for two seconds after any of these keys.  A\n"
        "replay any of them touched stops on its last frame, paused, until ESC or a\n"
        "seek back.  ENTER on a run of the score page plays its recording with them.\n",
        printable(std::filesystem::path(system_config_file()).parent_path().string()).c_str(),
        printable(program_folder()).c_str(), printable(data_folder()).c_str());
}

const char version_text[] = "krellwick " KRELLWICK_VERSION "\n"
                            "Copyright (c) 2026 The Krellwick developers\n"
                            "License: MIT (Expat) <https://spdx.org/licenses/MIT.html>\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

command_line_result wrong(std::FILE *err, const std::string &what)
{
    say(err, what + " (see krellwick --help)");
    return command_line_wrong;
}

// The option as the player wrote it, for the message.
std::string written_option(char **argv, int index)
{
    return index > 0 ? argv[index - 1] : "?";
}

}   // namespace

command_line_result read_command_line(int argc, char **argv, std::FILE *out, std::FILE *err)
{
    reset_options();
    optind = 0;   // GNU getopt starts afresh, so tests may read several command lines
    opterr = 0;   // the messages below are ours, one line each
    for (;;) {
        int long_index = -1;
        const int c = getopt_long(argc, argv, ":hV", long_options, &long_index);
        if (c == -1)
            break;
        switch (c) {
        case option_help:
            std::fputs(usage_text, out);
            print_file_places(out);
            return command_line_done;
        case option_version:
            std::fputs(version_text, out);
            return command_line_done;
        case option_window:
            options.display = display_choose_window;
            break;
        case option_fullscreen:
            options.display = display_choose_fullscreen;
            break;
        case option_scale:
            if (!read_scale_value(optarg, &options.scale))
                return wrong(err, std::string("invalid value '") + optarg +
                                      "' for --scale: a whole number from 1 to " +
                                      std::to_string(scale_largest_asked) + ", or auto");
            break;
        case option_record:
        case option_replay:
        case option_timedemo:
        case option_verify: {
            std::string &name = c == option_record     ? options.record_file
                                : c == option_replay   ? options.replay_file
                                : c == option_timedemo ? options.timedemo_file
                                                       : options.verify_file;
            name = optarg;
            if (name.empty())
                return wrong(err, std::string("option '--") + long_options[long_index].name +
                                      "' needs a file name, not an empty one");
            break;
        }
        case option_force:
            options.force = true;
            break;
        case option_scores:
            options.show_scores = true;
            break;
        case ':':
            return wrong(err, "option '" + written_option(argv, optind) + "' needs a value");
        default: {
            // A long option is named as written; glibc sets optopt to its own
            // value when it was given a value it does not take, else to 0.
            const std::string written = written_option(argv, optind);
            if (written.rfind("--", 0) != 0)
                return wrong(err, std::string("unknown option '-") + char(optopt) + "'");
            if (optopt)
                return wrong(err, "option '" + written + "' takes no value");
            return wrong(err, "unknown option '" + written + "'");
        }
        }
    }
    if (optind < argc)
        return wrong(err, std::string("unexpected argument '") + argv[optind] + "'");
    if (!options.replay_file.empty() && !options.timedemo_file.empty())
        return wrong(err, "--replay and --timedemo cannot be given together");
    if (!options.record_file.empty() &&
        (!options.replay_file.empty() || !options.timedemo_file.empty()))
        return wrong(err, "--record cannot be given with --replay or --timedemo");
    const bool plays = !options.record_file.empty() || !options.replay_file.empty() ||
                       !options.timedemo_file.empty();
    if (options.show_scores && (plays || !options.verify_file.empty()))
        return wrong(err,
                     "--scores cannot be given with --record, --replay, --timedemo or --verify");
    if (!options.verify_file.empty() && plays)
        return wrong(err, "--verify cannot be given with --record, --replay or --timedemo");
    return command_line_run;
}
