// SPDX-License-Identifier: MIT
// recording_reader.cpp: a recording's text read strictly, line by line, its numbers without the locale.
// Over 400 lines: every kind of line the format has, each with its own refusal, in the one place
// that says what a recording may hold.
#include "recording/recording_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/i_file_read.h"
#include "recording/recording_values.h"

namespace {

int value_named(std::string_view name)
{
    for (int i = 0; i < checkpoint_value_count; i++)
        if (name == checkpoint_values[i].name)
            return i;
    return -1;
}

// A word of the file, shown safely in a message: at most 40 bytes, and any
// byte that is not printable ASCII as \xNN.
std::string quoted(std::string_view word)
{
    std::string shown = "'";
    for (size_t i = 0; i < word.size() && i < 40; i++) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    if (word.size() > 40)
        shown += "...";
    return shown + "'";
}

std::string ticks_text(long long n)
{
    return std::to_string(n) + (n == 1 ? " tick" : " ticks");
}

// The words of one line, split at spaces and tabs, its comment left off.
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    const size_t comment = line.find('#');
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            at++;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            at++;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

class recording_reader {
public:
    recording_reader(recording *out, long long format) : out_(out), format_(format) {}

    // "" or what is wrong with the line, without its number.
    std::string read_line(const std::vector<std::string_view> &words, int number)
    {
        number_ = number;
        if (words.empty())
            return "";
        if (ended_)
            return "text after the end line";
        const std::string_view command = words[0];
        if (command == "game")
            return read_game(words);
        if (!have_game_)
            return "the game line must come before " + quoted(command);
        if (command == "rules")
            return read_rules(words);
        // Format 2 names the rules before any input; format 1 plays by rules 1.
        if (!have_rules_ && format_ >= 2)
            return "the rules line must come before " + quoted(command);
        have_input_ = true;
        if (command == "play")
            return read_play(words);
        if (command == "checkpoint")
            return read_checkpoint(words);
        if (command == "check")
            return read_check(words);
        if (command == "end")
            return read_end(words);
        return "unknown command " + quoted(command);
    }

    bool ended() const
    {
        return ended_;
    }

private:
    std::string read_game(const std::vector<std::string_view> &words)
    {
        if (have_game_)
            return "a second game line";
        if (words.size() != 2 || words[1].size() > 64)
            return "the game line needs the game's version, one word of at most 64 bytes";
        for (char c : words[1])
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                return "the game's version " + quoted(words[1]) + " is not plain text";
        out_->game_version = std::string(words[1]);
        have_game_ = true;
        return "";
    }

    std::string read_rules(const std::vector<std::string_view> &words)
    {
        if (have_rules_)
            return "a second rules line";
        if (have_input_)
            return "the rules line must come before the input";
        long long rules;
        if (words.size() != 2 || !read_whole(words[1], 1, 999999, &rules))
            return "the rules line needs the rules' number, a whole number from 1 to 999999";
        out_->rules = int(rules);
        have_rules_ = true;
        return "";
    }

    std::string read_play(const std::vector<std::string_view> &words)
    {
        long long count;
        if (words.size() < 2 || !read_whole(words[1], 1, recording_longest, &count))
            return "play needs a count of ticks from 1 to " + std::to_string(recording_longest);
        if (out_->ticks + count > recording_longest)
            return "the play lines come to more than " + std::to_string(recording_longest) +
                   " ticks";

        tick_command input;
        input.pointer_x = pointer_x_;
        input.pointer_y = pointer_y_;
        bool seen_keys = false, seen_pointer = false, seen_buttons = false;
        size_t at = 2;
        while (at < words.size()) {
            const std::string_view word = words[at++];
            if (word == "keys" && !seen_keys) {
                seen_keys = true;
                const size_t first = at;
                for (; at < words.size() && words[at] != "pointer" && words[at] != "buttons";
                     at++) {
                    const int k = key_named(words[at]);
                    if (k < 0)
                        return "unknown key " + quoted(words[at]);
                    if (input.keys & (1u << k))
                        return "key " + quoted(words[at]) + " twice";
                    input.keys |= uint16_t(1u << k);
                }
                if (at == first)
                    return "keys without a key";
            } else if (word == "pointer" && !seen_pointer) {
                seen_pointer = true;
                long long x, y;
                if (at + 1 >= words.size() || !read_whole(words[at], 0, 319, &x) ||
                    !read_whole(words[at + 1], 0, 239, &y))
                    return "pointer needs x from 0 to 319 and y from 0 to 239";
                at += 2;
                input.pointer_x = pointer_x_ = int16_t(x);
                input.pointer_y = pointer_y_ = int16_t(y);
            } else if (word == "buttons" && !seen_buttons) {
                seen_buttons = true;
                long long b;
                if (at >= words.size() || !read_whole(words[at], 0, 255, &b))
                    return "buttons needs a number from 0 to 255";
                at++;
                input.buttons = uint8_t(b);
            } else {
                return "cannot read " + quoted(word) + " in a play line";
            }
        }
        out_->runs.push_back({uint32_t(count), input});
        out_->ticks += count;
        return "";
    }

    std::string read_checkpoint(const std::vector<std::string_view> &words)
    {
        long long tick;
        if (words.size() < 2 || !read_whole(words[1], 0, recording_longest, &tick))
            return "checkpoint needs its tick";
        if (tick == 0)
            return "a checkpoint before the first tick";
        if (tick != out_->ticks)
            return "checkpoint at tick " + std::to_string(tick) +
                   ", but the play lines before it come to " + ticks_text(out_->ticks);
        if (tick <= last_checkpoint_)
            return "a second checkpoint at tick " + std::to_string(tick);
        if (words.size() < 4 || words.size() % 2 != 0)
            return "checkpoint needs names and their values after its tick";
        last_checkpoint_ = tick;
        std::vector<bool> seen(checkpoint_value_count, false);
        for (size_t at = 2; at + 1 < words.size(); at += 2) {
            const int v = value_named(words[at]);
            if (v < 0)
                return "cannot check " + quoted(words[at]);
            if (seen[v])
                return quoted(words[at]) + " twice in a checkpoint";
            seen[v] = true;
            double value;
            if (!read_value(checkpoint_values[v].kind, words[at + 1], &value))
                return quoted(words[at]) + " needs " + kind_words(checkpoint_values[v].kind) +
                       ", not " + quoted(words[at + 1]);
            value = exact_value(checkpoint_values[v].kind, value);
            out_->checks.push_back({tick, number_, v, value, value});
        }
        return "";
    }

    std::string read_check(const std::vector<std::string_view> &words)
    {
        if (out_->ticks == 0)
            return "a check before the first tick";
        if (words.size() < 3 || words.size() > 4)
            return "check needs a name and a value, or a name, a lowest and a highest value";
        const int v = value_named(words[1]);
        if (v < 0)
            return "cannot check " + quoted(words[1]);
        const value_kind kind = checkpoint_values[v].kind;
        double low, high;
        if (!read_value(kind, words[2], &low))
            return quoted(words[1]) + " needs " + kind_words(kind) + ", not " + quoted(words[2]);
        if (words.size() == 3) {
            low = high = exact_value(kind, low);
        } else {
            if (kind == kind_hex || kind == kind_clock)
                return quoted(words[1]) + " is checked exactly, not within a range";
            if (!read_value(kind, words[3], &high))
                return quoted(words[1]) + " needs " + kind_words(kind) + ", not " +
                       quoted(words[3]);
            if (high < low)
                return "the range's highest value is below its lowest";
        }
        out_->checks.push_back({out_->ticks, number_, v, low, high});
        return "";
    }

    std::string read_end(const std::vector<std::string_view> &words)
    {
        long long ticks;
        if (words.size() != 2 || !read_whole(words[1], 0, recording_longest, &ticks))
            return "the end line needs the number of ticks";
        if (ticks != out_->ticks)
            return "the end line says " + ticks_text(ticks) + ", but the play lines come to " +
                   std::to_string(out_->ticks);
        if (ticks == 0)
            return "the end line says 0 ticks: a recording holds at least one";
        ended_ = true;
        return "";
    }

    static int key_named(std::string_view name)
    {
        for (int i = 0; i < game_key_count; i++)
            if (name == recorded_key_names[i])
                return i;
        return -1;
    }

    recording *out_;
    long long format_;
    int number_ = 0;
    bool have_game_ = false;
    bool have_rules_ = false;
    bool have_input_ = false;   // a play, checkpoint, check or end line read
    bool ended_ = false;
    int64_t last_checkpoint_ = -1;
    int16_t pointer_x_ = 0, pointer_y_ = 0;   // the pointer stays where it was last put
};

// The first line, which begins with the format's name and a space: the
// version as the recorder writes it, nothing else (no sign, no leading 0).
// Every version up to this game's is read.
std::string read_header(std::string_view line, long long *format)
{
    const std::string_view version = line.substr(std::strlen(recording_format_name) + 1);
    long long &n = *format;
    if (!version.empty() && version[0] != '0' && read_whole(version, 1, 999999, &n)) {
        if (n <= recording_format_version)
            return "";
        return "it is in format version " + std::to_string(n) + ", newer than this game reads (" +
               std::to_string(recording_format_version) + ")";
    }
    return "line 1: unknown format version " + quoted(version);
}

}   // namespace

static std::string larger_than_any_recording()
{
    return "it is larger than " + std::to_string(recording_largest_file / (1024 * 1024)) +
           " MiB, more than any recording";
}

std::string read_recording(const std::string &text, recording *out)
{
    *out = recording();
    if (text.empty())
        return "it is empty";
    if (text.size() > size_t(recording_largest_file))
        return larger_than_any_recording();

    // Anything else is told at once, before its lines are looked for.
    const std::string prefix = std::string(recording_format_name) + " ";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        if (text.size() < prefix.size() && prefix.compare(0, text.size(), text) == 0)
            return "it is cut short inside its first line";
        return "it is not a Krellwick recording (its first line is not '" + prefix +
               std::to_string(recording_format_version) + "')";
    }

    long long format = 0;
    std::unique_ptr<recording_reader> reader;
    size_t at = 0;
    int number = 0;
    auto where = [&number] { return "line " + std::to_string(number) + ": "; };
    while (at < text.size()) {
        number++;
        const size_t newline = text.find('\n', at);
        const size_t end = newline == std::string::npos ? text.size() : newline;
        if (end - at > size_t(recording_longest_line))
            return where() + "longer than " + std::to_string(recording_longest_line) + " bytes";
        if (newline == std::string::npos)
            return where() + "cut short: the file ends inside it, without a newline";
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (number == 1) {
            const std::string problem = read_header(line, &format);
            if (!problem.empty())
                return problem;
            reader.reset(new recording_reader(out, format));
            continue;
        }
        for (char c : line) {
            const unsigned char b = static_cast<unsigned char>(c);
            if ((b < 0x20 && c != '\t') || b == 0x7f) {
                char shown[8];
                std::snprintf(shown, sizeof shown, "0x%02x", b);
                return where() + "a control byte (" + shown + ") where text belongs";
            }
        }
        const std::string problem = reader->read_line(words_of(line), number);
        if (!problem.empty())
            return where() + problem;
    }
    if (!reader || !reader->ended())
        return "it ends after line " + std::to_string(number) +
               " without its end line: it is cut short";
    return "";
}

std::string load_recording(const std::string &path, recording *out)
{
    *out = recording();
    file_reading r = i_read_small_file(path, recording_largest_file);
    switch (r.outcome) {
    case file_read:
        return read_recording(r.bytes, out);
    case file_not_regular:
        return r.kind == kind_folder ? "it is a folder" : "it is not a regular file";
    case file_too_large:
        return larger_than_any_recording();
    default:
        return std::string("cannot read it: ") + std::strerror(r.error);
    }
}

std::string check_record_over(const std::string &path)
{
    // An earlier recording, whole or cut short, begins with the format's name.
    const std::string prefix = std::string(recording_format_name) + " ";
    const file_reading r = i_read_file_start(path, prefix.size());
    // Not there is what a new recording wants; anything else cannot be told.
    if (r.outcome == file_absent && r.error == ENOENT)
        return "";
    if (r.outcome == file_absent || r.outcome == file_failed)
        return std::string("it cannot be read to tell whether it is a recording (") +
               std::strerror(r.error) + ")";
    if (r.outcome == file_read && !r.bytes.empty() && r.bytes != prefix)
        return "it is not a recording, and recording would overwrite it";
    return "";
}
