// SPDX-License-Identifier: MIT
// recording_format.cpp: the recording's text: reading it strictly, writing it tick by tick, numbers without the locale.
#include "files/recording_format.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

const char *const recorded_key_names[game_key_count] = {"SPACE", "ENTER", "UP", "DOWN", "A",
                                                        "D",     "R",     "M",  "F1"};

// The position is the value's number, shared with the values arrays and world_check::value, so the
// order must match whatever fills those arrays.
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
    // The fields do not overlap while seconds stay below 1000 and millis below 10000: 2:05:250
    // becomes 20050250.
    return double(minutes) * 1e7 + double(seconds) * 1e4 + double(millis);
}

std::string format_value(value_kind kind, double value)
{
    // to_chars writes as printf does in the "C" locale, whatever the locale is.
    char text[64];
    char *end = text;
    switch (kind) {
    case kind_integer:
        end = std::to_chars(text, text + sizeof text, static_cast<long long>(value)).ptr;
        break;
    case kind_float:
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9).ptr;
        break;
    case kind_double:
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
        break;
    case kind_hex:
        end = text + std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
        break;
    case kind_clock: {
        const long long whole = static_cast<long long>(value);
        end = text + std::snprintf(text, sizeof text, "%lld:%lld:%lld", whole / 10000000,
                                   whole / 10000 % 1000, whole % 10000);
        break;
    }
    }
    return std::string(text, end);
}

namespace {

const char magic[] = "krellwick-recording";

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

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number of at most 18 digits, a '-' in front only where low < 0,
// within [low, high].
bool read_whole(std::string_view word, long long low, long long high, long long *value)
{
    const bool negative = !word.empty() && word[0] == '-' && low < 0;
    const std::string_view digits = negative ? word.substr(1) : word;
    if (digits.empty() || digits.size() > 18 || !is_digit(digits[0]))
        return false;
    long long n;
    const char *const end = word.data() + word.size();
    const std::from_chars_result read = std::from_chars(word.data(), end, n);
    if (read.ec != std::errc() || read.ptr != end || n < low || n > high)
        return false;
    *value = n;
    return true;
}

bool read_real(std::string_view word, double *value)
{
    if (word.empty() || word.size() > 40)
        return false;
    // Plain decimal only: digits, a sign, a point and an exponent.
    for (char c : word)
        if (!is_digit(c) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
            return false;
    // from_chars takes no '+' in front of the number; one is allowed.
    if (word[0] == '+') {
        word.remove_prefix(1);
        if (word.empty() || word[0] == '-' || word[0] == '+')
            return false;
    }
    double n;
    const char *const end = word.data() + word.size();
    const std::from_chars_result read = std::from_chars(word.data(), end, n);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(n))
        return false;
    *value = n;
    return true;
}

bool read_hex(std::string_view word, double *value)
{
    if (word.size() < 3 || word.size() > 10 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X'))
        return false;
    const std::string_view digits = word.substr(2);
    if (!std::isxdigit(static_cast<unsigned char>(digits[0])))
        return false;
    uint32_t n;
    const char *const end = digits.data() + digits.size();
    const std::from_chars_result read = std::from_chars(digits.data(), end, n, 16);
    if (read.ec != std::errc() || read.ptr != end)
        return false;
    *value = double(n);
    return true;
}

bool read_clock(std::string_view word, double *value)
{
    const size_t first = word.find(':');
    const size_t second = first == std::string_view::npos ? first : word.find(':', first + 1);
    if (second == std::string_view::npos)
        return false;
    long long minutes, seconds, millis;
    if (!read_whole(word.substr(0, first), 0, 999999, &minutes) ||
        !read_whole(word.substr(first + 1, second - first - 1), 0, 999, &seconds) ||
        !read_whole(word.substr(second + 1), 0, 9999, &millis))
        return false;
    *value = clock_value(minutes, seconds, millis);
    return true;
}

// One value of the given kind.  A float is read as written (a range's
// bounds stay as written); an exact one is made the float it reads to by
// exact_value, so that it compares equal with the game's own.
bool read_value(value_kind kind, std::string_view word, double *value)
{
    long long whole;
    switch (kind) {
    case kind_integer:
        if (!read_whole(word, -2147483648LL, 2147483647LL, &whole))
            return false;
        *value = double(whole);
        return true;
    case kind_float:
        // Below 2^128 - 2^103 a value rounds to a finite float.
        return read_real(word, value) &&
               std::fabs(*value) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    case kind_double:
        return read_real(word, value);
    case kind_hex:
        return read_hex(word, value);
    case kind_clock:
        return read_clock(word, value);
    }
    return false;
}

double exact_value(value_kind kind, double value)
{
    return kind == kind_float ? double(float(value)) : value;
}

const char *kind_words(value_kind kind)
{
    switch (kind) {
    case kind_integer:
        return "a whole number";
    case kind_float:
    case kind_double:
        return "a number";
    case kind_hex:
        return "a hexadecimal number (0x...)";
    case kind_clock:
        return "minutes:seconds:ticks";
    }
    return "a value";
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
    explicit recording_reader(recording *out) : out_(out) {}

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
    int number_ = 0;
    bool have_game_ = false;
    bool ended_ = false;
    int64_t last_checkpoint_ = -1;
    int16_t pointer_x_ = 0, pointer_y_ = 0;   // the pointer stays where it was last put
};

// The first line, which begins with the format's name and a space: the
// version, nothing else.
std::string read_header(std::string_view line)
{
    const std::string_view version = line.substr(sizeof magic);
    long long n;
    if (read_whole(version, 1, 999999, &n)) {
        if (n == recording_format_version)
            return "";
        if (n > recording_format_version)
            return "it is in format version " + std::to_string(n) +
                   ", newer than this game reads (" + std::to_string(recording_format_version) +
                   ")";
    }
    return "line 1: unknown format version " + quoted(version);
}

}   // namespace

std::string read_recording(const std::string &text, recording *out)
{
    *out = recording();
    if (text.empty())
        return "it is empty";
    if (text.size() > size_t(recording_largest_file))
        return "it is larger than " + std::to_string(recording_largest_file / (1024 * 1024)) +
               " MiB, more than any recording";

    // Anything else is told at once, before its lines are looked for.
    const std::string prefix = std::string(magic) + " ";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        if (text.size() < prefix.size() && prefix.compare(0, text.size(), text) == 0)
            return "it is cut short inside its first line";
        return "it is not a Krellwick recording (its first line is not '" + prefix +
               std::to_string(recording_format_version) + "')";
    }

    recording_reader reader(out);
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
            const std::string problem = read_header(line);
            if (!problem.empty())
                return problem;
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
        const std::string problem = reader.read_line(words_of(line), number);
        if (!problem.empty())
            return where() + problem;
    }
    if (!reader.ended())
        return "it ends after line " + std::to_string(number) +
               " without its end line: it is cut short";
    return "";
}

std::string load_recording(const std::string &path, recording *out)
{
    *out = recording();
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return "it is a folder";
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::string("cannot read it: ") + std::strerror(errno);
    std::string text;
    char buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        if (text.size() > size_t(recording_largest_file))
            break;
        if (got < sizeof buffer)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        return std::string("cannot read it: ") + std::strerror(error);
    return read_recording(text, out);
}

recording_writer::recording_writer(const std::string &game_version)
{
    text_ = std::string(magic) + " " + std::to_string(recording_format_version) + "\n";
    text_ += "game " + game_version + "\n";
}

bool recording_writer::add_tick(const tick_command &c)
{
    if (ticks_ >= recording_longest)
        return false;
    // The old run is written out first, as close_run takes its words from run_command_, which the
    // next line replaces.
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
    // Written only when it differs from the last one written, which starts at 0, 0.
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
    // The run must end here even if the command goes on: 1500 equal ticks give "play 1000", the
    // checkpoint, then "play 500".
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
    // Leaves text_ empty, so no line is handed over twice. A run still being counted is not in it
    // yet.
    taken.swap(text_);
    return taken;
}

int64_t recording_writer::ticks() const
{
    return ticks_;
}
