// SPDX-License-Identifier: MIT
// archive_check.cpp: walks an image archive's bytes without the library, so load_datafile only ever sees one it reads whole.
#include "frame/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The game's own archive is well under a megabyte; these leave ample room.
const size_t max_file_bytes = 64u << 20;
const size_t max_unpacked_bytes = 64u << 20;  // all compressed data together, once unpacked
const int max_picture_side = 2048;
const int max_nesting = 8;        // archives inside archives; the loader recurses once a level
const int max_properties = 256;   // per object; the loader grows its list one at a time

constexpr int32_t make_id(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

const int32_t packed_magic = make_id('s', 'l', 'h', '!');
const int32_t unpacked_magic = make_id('s', 'l', 'h', '.');
const int32_t datafile_magic = make_id('A', 'L', 'L', '.');
const int32_t old_datafile_magic = make_id('a', 'l', 'l', '.');
const int32_t property_id = make_id('p', 'r', 'o', 'p');
const int32_t bitmap_id = make_id('B', 'M', 'P', ' ');
const int32_t nested_file_id = make_id('F', 'I', 'L', 'E');
// The loader's list end.  As an object type it matches an empty slot of the
// loader table and is called through a null pointer; as a property type it
// ends the property list early.
const int32_t end_id = -1;

// Types with a loader of their own that takes counts and sizes from the data
// and allocates or writes by them unchecked, none of which the game uses:
// fonts (glyph ranges and sizes), samples (a length doubled without an
// overflow check), MIDI (32 track lengths), RLE sprites (runs written past
// the stated size) and compiled sprites (built into machine code).  Every
// other type but bitmaps and nested archives is copied as plain bytes.
const int32_t refused_types[] = {
    make_id('F', 'O', 'N', 'T'), make_id('S', 'A', 'M', 'P'), make_id('M', 'I', 'D', 'I'),
    make_id('R', 'L', 'E', ' '), make_id('C', 'M', 'P', ' '), make_id('X', 'C', 'M', 'P'),
};

// The library's LZSS: a 4096-byte ring that starts writing at 4078, flag
// bytes read lowest bit first, 1 a literal byte, 0 a two-byte match of 3..18
// bytes from the ring.  It zeroes the ring below 4078 only, so the 18 bytes
// above hold whatever memory held until they are written.
const int ring_size = 4096;
const int ring_start = ring_size - 18;

struct unpacked {
    std::vector<unsigned char> bytes;
    size_t used = 0;      // input bytes read
    bool broken = false;  // stopped at a match into ring bytes never written
    bool capped = false;  // stopped at the size limit
};

// Gives the bytes lzss_read gives: stops once `want` bytes are out, or where
// the input ends, dropping an item the input ends inside.
unpacked unpack_lzss(const unsigned char *in, size_t size, size_t want, size_t limit)
{
    unpacked out;
    out.bytes.reserve(std::min(std::min(want, limit), size * 9 + 16));
    unsigned char ring[ring_size] = {};
    bool known[ring_size];
    for (int i = 0; i < ring_size; i++)
        known[i] = i < ring_start;
    int r = ring_start;
    unsigned int flags = 0;
    size_t pos = 0;

    // Writes one byte out; false once the output is complete or full.
    auto put = [&](unsigned char c) {
        ring[r] = c;
        known[r] = true;
        r = (r + 1) & (ring_size - 1);
        out.bytes.push_back(c);
        return out.bytes.size() < want;
    };
    for (;;) {
        if (((flags >>= 1) & 256) == 0) {
            if (pos >= size)
                break;
            flags = in[pos++] | 0xFF00;
        }
        if (out.bytes.size() >= limit) {
            out.capped = true;
            break;
        }
        if (flags & 1) {
            if (pos >= size)
                break;
            if (!put(in[pos++]))
                break;
            continue;
        }
        if (pos + 1 >= size) {
            pos = size;
            break;
        }
        const int low = in[pos++];
        const int high = in[pos++];
        const int from = low | ((high & 0xF0) << 4);
        const int length = (high & 0x0F) + 3;
        bool going = true;
        for (int k = 0; k < length && going; k++) {
            const int at = (from + k) & (ring_size - 1);
            if (!known[at]) {
                out.broken = true;
                break;
            }
            if (out.bytes.size() >= limit) {
                out.capped = true;
                break;
            }
            going = put(ring[at]);
        }
        if (!going || out.broken || out.capped)
            break;
    }
    out.used = pos;
    return out;
}

// Bytes the loader reads in order: the whole file's, or one chunk's.
struct stream {
    const unsigned char *data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string owner;    // the entry whose chunk this is; empty for the file itself
    bool broken = false;  // the compressed file goes on past `size` in bytes no one can know
    bool capped = false;  // the compressed file goes on past `size`, beyond the size limit
};

bool read32(stream &s, int32_t &value)
{
    if (s.size - s.pos < 4)
        return false;
    const unsigned char *p = s.data + s.pos;
    value = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                 (static_cast<uint32_t>(p[2]) << 8) | p[3]);
    s.pos += 4;
    return true;
}

int read16(const unsigned char *p)
{
    return (p[0] << 8) | p[1];
}

std::string entry_name(const std::string &entry)
{
    return "entry " + entry;
}

std::string megabytes(size_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

std::string entries(size_t n)
{
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

std::string describe_type(int32_t type)
{
    char text[5];
    const uint32_t bits = static_cast<uint32_t>(type);
    for (int i = 0; i < 4; i++)
        text[i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
    text[4] = 0;
    int length = 4;
    while (length > 0 && text[length - 1] == ' ')
        length--;
    bool printable = length > 0;
    for (int i = 0; i < length; i++)
        printable = printable && text[i] > ' ' && text[i] < 127;
    if (!printable) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "an object of type 0x%08X", static_cast<unsigned>(bits));
        return hex;
    }
    text[length] = 0;
    const bool vowel = std::strchr("AEIOUaeiou", text[0]) != nullptr;
    return std::string(vowel ? "an " : "a ") + text + " object";
}

struct walker {
    size_t budget = max_unpacked_bytes;
    std::string problem;
};

bool fail(walker &w, const std::string &problem)
{
    w.problem = problem;
    return false;
}

// What to say when the bytes of `s` end while `entry` (empty: the list's
// own count) is still being read.
bool fail_short(walker &w, const stream &s, const std::string &entry)
{
    if (s.broken)
        return fail(w, "is damaged: its compressed data is broken");
    if (s.capped)
        return fail(w, "unpacks to more than " + megabytes(max_unpacked_bytes) + ", too much for the game's archive");
    if (s.owner.empty())
        return fail(w, entry.empty() ? "ends in the middle of its header" : "ends in the middle of " + entry_name(entry));
    if (entry.empty())
        return fail(w, entry_name(s.owner) + " is cut short");
    return fail(w, entry_name(entry) + " runs past the end of " + entry_name(s.owner));
}

// Every bitmap must hold a header of a depth the loader knows and all its
// pixels; one the game draws must also be of a size a picture can have.
bool check_bitmap(const stream &chunk, const std::string &entry, bool drawn, walker &w)
{
    if (chunk.size < 6)
        return fail(w, entry_name(entry) + " is a bitmap with its header cut short");
    const int bits = static_cast<int16_t>(read16(chunk.data));
    const int width = read16(chunk.data + 2);
    const int height = read16(chunk.data + 4);
    // 32 without the sign is stored as 24-bit colour; -32 keeps its alpha byte.
    // For any other depth the loader makes no bitmap and then frees its list twice.
    size_t pixel_bytes;
    switch (bits) {
    case 8: pixel_bytes = 1; break;
    case 15: case 16: pixel_bytes = 2; break;
    case 24: case 32: pixel_bytes = 3; break;
    case -32: pixel_bytes = 4; break;
    default:
        return fail(w, entry_name(entry) + " is a bitmap of an unknown colour depth (" + std::to_string(bits) + ")");
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (drawn && (width < 1 || height < 1))
        return fail(w, entry_name(entry) + " is an empty bitmap (" + size + ")");
    if (drawn && (width > max_picture_side || height > max_picture_side))
        return fail(w, entry_name(entry) + " is a " + size + " bitmap, larger than the game takes (" +
                           std::to_string(max_picture_side) + " x " + std::to_string(max_picture_side) + ")");
    if (chunk.size - 6 < pixel_bytes * static_cast<size_t>(width) * static_cast<size_t>(height))
        return fail(w, entry_name(entry) + " is a " + size + " bitmap with part of its pixels missing");
    return true;
}

bool walk_list(stream &s, int depth, walker &w, std::vector<int32_t> *types);

// One object as load_file_object reads it: its properties, its type and its
// chunk; `drawn` when the game draws it.  The loader never reads the chunk's
// first size: the second alone, negative for LZSS, says how much it takes.
bool walk_object(stream &s, const std::string &entry, bool drawn, int depth, walker &w, int32_t &type)
{
    int properties = 0;
    for (;;) {
        if (!read32(s, type))
            return fail_short(w, s, entry);
        if (type != property_id)
            break;
        int32_t property_type, property_size;
        if (!read32(s, property_type) || !read32(s, property_size))
            return fail_short(w, s, entry);
        if (property_type == end_id || property_size < 0)
            return fail(w, entry_name(entry) + " has a broken property");
        if (++properties > max_properties)
            return fail(w, entry_name(entry) + " has more than " + std::to_string(max_properties) + " properties");
        if (s.size - s.pos < static_cast<size_t>(property_size))
            return fail_short(w, s, entry);
        s.pos += static_cast<size_t>(property_size);
    }
    if (type == end_id)
        return fail(w, entry_name(entry) + " has a broken object type");
    for (int32_t refused : refused_types)
        if (type == refused)
            return fail(w, entry_name(entry) + " is " + describe_type(type) + ", which the game does not accept");

    int32_t packed_size, unpacked_size;
    if (!read32(s, packed_size) || !read32(s, unpacked_size))
        return fail_short(w, s, entry);
    stream chunk;
    chunk.owner = entry;
    unpacked contents;
    if (unpacked_size >= 0) {
        if (s.size - s.pos < static_cast<size_t>(unpacked_size))
            return fail_short(w, s, entry);
        chunk.data = s.data + s.pos;
        chunk.size = static_cast<size_t>(unpacked_size);
        s.pos += chunk.size;
    } else {
        const size_t want = static_cast<size_t>(-static_cast<int64_t>(unpacked_size));
        if (want > w.budget)
            return fail(w, entry_name(entry) + " unpacks to more than " + megabytes(max_unpacked_bytes) +
                               ", too much for the game's archive");
        contents = unpack_lzss(s.data + s.pos, s.size - s.pos, want, want);
        if (contents.broken)
            return fail(w, entry_name(entry) + " is damaged: its compressed data is broken");
        if (contents.bytes.size() < want)
            return fail_short(w, s, entry);
        w.budget -= want;
        s.pos += contents.used;
        chunk.data = contents.bytes.data();
        chunk.size = want;
    }

    if (type == bitmap_id)
        return check_bitmap(chunk, entry, drawn, w);
    if (type == nested_file_id) {
        if (depth + 1 > max_nesting)
            return fail(w, entry_name(entry) + " nests archives more than " + std::to_string(max_nesting) + " deep");
        return walk_list(chunk, depth + 1, w, nullptr);
    }
    return true;
}

// A count and that many objects; `types` takes the type of each when given.
bool walk_list(stream &s, int depth, walker &w, std::vector<int32_t> *types)
{
    const std::string where = s.owner.empty() ? "" : entry_name(s.owner) + " ";
    int32_t count;
    if (!read32(s, count))
        return fail_short(w, s, "");
    // A negative count makes the loader write past the list it allocates.
    if (count < 0)
        return fail(w, where + "has a broken entry count");
    for (int32_t n = 0; n < count; n++) {
        if (s.pos == s.size && !s.broken && !s.capped)
            return fail(w, where + "lists " + entries(static_cast<size_t>(count)) +
                               (n == 0 ? " but holds none" : " but holds only " + std::to_string(n)));
        const std::string entry = s.owner.empty() ? std::to_string(n) : s.owner + "/" + std::to_string(n);
        int32_t type;
        const bool drawn = s.owner.empty() && n < image_entries && is_drawn_entry(n);
        if (!walk_object(s, entry, drawn, depth, w, type))
            return false;
        if (types)
            types->push_back(type);
    }
    return true;
}

std::string read_archive_file(const char *path, std::vector<unsigned char> &bytes)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "not found in the game's folder";
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode))
        return "is a folder, not a file";
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > max_file_bytes)
        return "is too large to be the game's archive (over " + megabytes(max_file_bytes) + ")";
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    // Read to the end, which may lie past the size stat saw if the file grows.
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > max_file_bytes)
                break;
            bytes.resize(std::min(bytes.size() * 2, max_file_bytes + 1));
        }
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return std::string("cannot be read: ") + std::strerror(error);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > max_file_bytes)
        return "is too large to be the game's archive (over " + megabytes(max_file_bytes) + ")";
    bytes.resize(got);
    return "";
}

bool starts_like(const unsigned char *p, size_t size, const char *magic)
{
    return size == 0 || std::memcmp(p, magic, size) == 0;
}

}  // namespace

std::string check_archive(const char *path)
{
    std::vector<unsigned char> file;
    const std::string unreadable = read_archive_file(path, file);
    if (!unreadable.empty())
        return unreadable;
    if (file.empty())
        return "is empty";

    // The file's own magic: packed means the rest is one LZSS stream.
    walker w;
    stream s;
    if (file.size() < 4)
        return starts_like(file.data(), file.size(), "slh") ? "ends in the middle of its header"
                                                            : "is not an Allegro datafile";
    stream head{file.data(), file.size(), 0, "", false, false};
    int32_t magic;
    read32(head, magic);
    unpacked whole;
    if (magic == unpacked_magic) {
        s.data = file.data() + 4;
        s.size = file.size() - 4;
    } else if (magic == packed_magic) {
        whole = unpack_lzss(file.data() + 4, file.size() - 4, SIZE_MAX, w.budget);
        w.budget -= whole.bytes.size();
        s.data = whole.bytes.data();
        s.size = whole.bytes.size();
        s.broken = whole.broken;
        s.capped = whole.capped;
    } else {
        return "is not an Allegro datafile";
    }

    int32_t kind;
    if (!read32(s, kind)) {
        if (!starts_like(s.data, s.size, "ALL."))
            return "is not an Allegro datafile";
        fail_short(w, s, "");
        return w.problem;
    }
    if (kind == old_datafile_magic)
        return "is in the old Allegro 2 datafile format; rebuild it with the dat tool";
    if (kind != datafile_magic)
        return "is not an Allegro datafile";

    std::vector<int32_t> types;
    if (!walk_list(s, 0, w, &types))
        return w.problem;

    // The catalogue: entries 0..19, a bitmap wherever the game draws.
    if (types.size() < static_cast<size_t>(image_entries))
        return "holds " + entries(types.size()) + "; the game needs " + std::to_string(image_entries);
    for (int entry = 0; entry < image_entries; entry++)
        if (is_drawn_entry(entry) && types[entry] != bitmap_id)
            return entry_name(std::to_string(entry)) + " is " + describe_type(types[entry]) + ", not a bitmap";
    return "";
}
