// SPDX-License-Identifier: MIT
// archive_contents.cpp: an archive's framing followed as the loader reads it, and its loaded entries held against what the game draws.
// The framing is walked by hand because the loader reads a cut file's missing end as bytes of -1
// and says nothing: only the walk tells a whole archive from a cut one, and names the entry it ends
// in.
#include "archive/archive_contents.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/base/images.h"

namespace {

std::string describe_type(int type)
{
    char text[5];
    const unsigned bits = static_cast<unsigned>(type);
    for (int i = 0; i < 4; i++)
        text[i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
    int length = 4;
    while (length > 0 && text[length - 1] == ' ')
        length--;
    bool printable = length > 0;
    for (int i = 0; i < length; i++)
        printable = printable && text[i] > ' ' && text[i] < 127;
    if (!printable) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "an object of type 0x%08X", bits);
        return hex;
    }
    text[length] = 0;
    // Said as written: "an RLE", "an XCMP" are spelled out letter by letter.
    const bool vowel =
        std::strchr("AEIOU", text[0]) != nullptr || std::strcmp(text, "RLE") == 0 || text[0] == 'X';
    return std::string(vowel ? "an " : "a ") + text + " object";
}

std::string entries_text(long n)
{
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

}   // namespace

std::string judge_entries(const DATAFILE *data)
{
    int count = 0;
    while (data[count].type != DAT_END)
        count++;
    if (count < image_entries)
        return "holds " + entries_text(count) + "; the game needs " + std::to_string(image_entries);
    for (int entry = 0; entry < image_entries; entry++) {
        if (!is_drawn_entry(entry))
            continue;
        const std::string name = "entry " + std::to_string(entry);
        if (data[entry].type != DAT_BITMAP)
            return name + " is " + describe_type(data[entry].type) + ", not a bitmap";
        // Every depth the library converts comes in at 16 bits; one it has no
        // conversion for (0, say) comes in as 8-bit, which the game's sprite
        // calls would read as 16-bit pixels, past the end of each row.
        const int depth = bitmap_color_depth(static_cast<BITMAP *>(data[entry].dat));
        if (depth != 16)
            return name + " is a bitmap the library loads in " + std::to_string(depth) +
                   "-bit colour, which the game cannot draw";
    }
    return "";
}

namespace {

// ---- the framing: whether the file holds every byte its archive declares ----
//
// The loader reads past the end of a cut file as if it went on in bytes of
// -1, and a file cut inside its last object loads without a complaint.  So
// before the trial load the child follows the archive's framing, as the
// loader does: the entry count, then per entry its properties (type, size,
// bytes) and its chunk (two sizes, then as many bytes, or for a negative
// second size that many bytes unpacked), through the library's own reading
// and unpacking.  What lies inside a chunk is the loader's to judge.

// Reads a big-endian 32-bit value; returns how many of its 4 bytes the stream held.
long read_long(PACKFILE *f, long &value)
{
    unsigned char b[4] = {};
    const long got = pack_fread(b, 4, f);
    value = static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) |
                                 (static_cast<uint32_t>(b[1]) << 16) |
                                 (static_cast<uint32_t>(b[2]) << 8) | b[3]);
    return got;
}

bool skip_bytes(PACKFILE *f, long count)
{
    unsigned char block[1024];
    while (count > 0) {
        const long want = count < long(sizeof block) ? count : long(sizeof block);
        if (pack_fread(block, want, f) != want)
            return false;
        count -= want;
    }
    return true;
}

bool skip_packed_bytes(PACKFILE *f, long count)
{
    LZSS_UNPACK_DATA *state = create_lzss_unpack_data();
    if (!state)
        return false;
    unsigned char block[1024];
    bool whole = true;
    while (whole && count > 0) {
        const int want = count < long(sizeof block) ? static_cast<int>(count) : int(sizeof block);
        whole = lzss_read(f, state, want, block) == want;
        count -= want;
    }
    free_lzss_unpack_data(state);
    return whole;
}

// One entry's properties and chunk; false when the bytes end inside them.
bool skip_entry(PACKFILE *f, long type, std::string &broken)
{
    while (type == DAT_PROPERTY) {
        long property_type, size;
        if (read_long(f, property_type) != 4 || read_long(f, size) != 4)
            return false;
        // Broken framing; at -1 the loader even writes a byte before its copy.
        if (size < 0) {
            broken = "has a broken property";
            return true;
        }
        if (!skip_bytes(f, size) || read_long(f, type) != 4)
            return false;
    }
    // The first size is never read; a negative second one is packed data
    // (and the most negative is none at all).
    long stored, size;
    if (read_long(f, stored) != 4 || read_long(f, size) != 4)
        return false;
    if (size >= 0)
        return skip_bytes(f, size);
    return size == INT32_MIN || skip_packed_bytes(f, -size);
}

}   // namespace

std::string check_framing(const char *path)
{
    PACKFILE *f = pack_fopen(path, F_READ_PACKED);
    if (!f)
        return "is not an Allegro datafile";
    std::string problem;
    long magic = 0, count = 0;
    if (read_long(f, magic) != 4 || (magic == DAT_MAGIC && read_long(f, count) != 4))
        problem = "ends in the middle of its header";
    else if (magic == DAT_ID('a', 'l', 'l', '.'))   // no chunks to tell a cut file from a whole one
        problem = "is in the old Allegro 2 datafile format; rebuild it with the dat tool";
    else if (magic != DAT_MAGIC)
        problem = "is not an Allegro datafile";
    else if (count < 0)
        problem = "has a broken entry count";
    for (long entry = 0; problem.empty() && entry < count; entry++) {
        long type;
        const long got = read_long(f, type);
        std::string broken;
        if (got == 0)
            problem = "lists " + entries_text(count) + " but holds " +
                      (entry == 0 ? "none" : "only " + std::to_string(entry));
        else if (got != 4 || !skip_entry(f, type, broken))
            problem = "ends in the middle of entry " + std::to_string(entry);
        else if (!broken.empty())
            problem = "entry " + std::to_string(entry) + " " + broken;
    }
    pack_fclose(f);
    return problem;
}
