// SPDX-License-Identifier: MIT
// i_utf8.cpp: one UTF-8 sequence's length and value, by the lead byte's ranges and masks.
#include "platform/i_utf8.h"

size_t decode_utf8(std::string_view text, size_t at, uint32_t *code)
{
    const unsigned char first = static_cast<unsigned char>(text[at]);
    size_t length;
    uint32_t value, lowest;
    if (first < 0x80)
        length = 1, value = first, lowest = 0;
    else if (first >= 0xc2 && first <= 0xdf)
        length = 2, value = first & 0x1f, lowest = 0x80;
    else if (first >= 0xe0 && first <= 0xef)
        length = 3, value = first & 0x0f, lowest = 0x800;
    else if (first >= 0xf0 && first <= 0xf4)
        length = 4, value = first & 0x07, lowest = 0x10000;
    else
        return 0;
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; i++) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3f);
    }
    if (value < lowest || value > 0x10ffff)
        return 0;
    *code = value;
    return length;
}
