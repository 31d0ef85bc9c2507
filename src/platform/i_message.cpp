// SPDX-License-Identifier: MIT
// i_message.cpp: control bytes and broken UTF-8 shown as \xNN, and the one line a message is.
#include "platform/i_message.h"

#include <cstdint>

#include "platform/i_utf8.h"

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t sequence_length(std::string_view text, size_t at, uint32_t *code)
{
    uint32_t value = 0;
    const size_t length = decode_utf8(text, at, &value);
    // UTF-16 surrogates are not UTF-8 either.
    if (length == 0 || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    *code = value;
    return length;
}

bool shown_as_it_is(uint32_t code)
{
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
        return false;
    // Bidirectional marks, embeddings, overrides and isolates.
    if (code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e) ||
        (code >= 0x2066 && code <= 0x2069))
        return false;
    return true;
}

}   // namespace

std::string printable(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        uint32_t code = 0;
        const size_t length = sequence_length(text, at, &code);
        if (length > 0 && shown_as_it_is(code)) {
            shown.append(text.substr(at, length));
            at += length;
            continue;
        }
        // One escape per byte of the sequence, or the one stray byte.
        const size_t bytes = length > 0 ? length : 1;
        for (size_t i = 0; i < bytes; i++) {
            const unsigned char b = static_cast<unsigned char>(text[at + i]);
            shown += "\\x";
            shown += hex[b >> 4];
            shown += hex[b & 15];
        }
        at += bytes;
    }
    return shown;
}

std::string said_line(std::string_view message)
{
    return "krellwick: " + printable(message) + "\n";
}

void say(std::FILE *to, std::string_view message)
{
    std::fputs(said_line(message).c_str(), to);
    // Standard output keeps its buffer until the end, where its errors are told.
    if (to != stdout)
        std::fflush(to);
}
