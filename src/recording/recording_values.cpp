// SPDX-License-Identifier: MIT
// recording_values.cpp: a recording's numbers, written and read exactly and without the locale.
#include "recording/recording_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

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

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

}   // namespace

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

namespace {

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
    // ASCII only, whatever the locale's idea of a digit.
    const char first = digits[0];
    if (!is_digit(first) && !(first >= 'a' && first <= 'f') && !(first >= 'A' && first <= 'F'))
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

}   // namespace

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
