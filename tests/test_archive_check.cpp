// SPDX-License-Identifier: MIT
// test_archive_check.cpp: the archive check on damaged and sound archives, and the library's loader on every archive it passes.
#include "support/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/archive.h"

namespace {

// ---- archive bytes built by hand ----

std::string be32(int64_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string be16(int value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string property(const char *type, const std::string &text)
{
    return std::string("prop") + type + be32(static_cast<int64_t>(text.size())) + text;
}

std::string object(const char *type, const std::string &contents)
{
    const int64_t size = static_cast<int64_t>(contents.size());
    return type + be32(size) + be32(size) + contents;
}

// LZSS in which every byte is a literal: a flag byte of eight 1 bits before every eight bytes.
std::string literal_lzss(const std::string &bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i % 8 == 0)
            out += '\xFF';
        out += bytes[i];
    }
    return out;
}

// An object whose chunk is LZSS: the unpacked size stored negative.
std::string packed_object(const char *type, const std::string &contents, const std::string &lzss)
{
    return type + be32(static_cast<int64_t>(lzss.size())) + be32(-static_cast<int64_t>(contents.size())) + lzss;
}

std::string packed_object(const char *type, const std::string &contents)
{
    return packed_object(type, contents, literal_lzss(contents));
}

std::string bitmap(int width, int height, int bits = 16)
{
    const int bytes_per_pixel = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : bits == -32 ? 4 : 3;
    std::string pixels;
    for (int i = 0; i < width * height * bytes_per_pixel; i++)
        pixels += static_cast<char>(i * 37 + 11);
    return be16(bits) + be16(width) + be16(height) + pixels;
}

std::string bitmap_object(int width = 2, int height = 3, int bits = 16)
{
    return object("BMP ", bitmap(width, height, bits));
}

std::string list(const std::vector<std::string> &objects)
{
    std::string out = be32(static_cast<int64_t>(objects.size()));
    for (const std::string &o : objects)
        out += o;
    return out;
}

std::string archive(const std::vector<std::string> &objects)
{
    return "slh.ALL." + list(objects);
}

// The header of a 20-entry archive before the objects given, however many.
std::string twenty_listed(const std::vector<std::string> &objects)
{
    return "slh.ALL." + be32(image_entries) + list(objects).substr(4);
}

std::string packed_archive(const std::vector<std::string> &objects)
{
    return "slh!" + literal_lzss("ALL." + list(objects));
}

// n small named bitmaps: a catalogue the game can use when n is at least 20.
std::vector<std::string> catalogue(int n = image_entries)
{
    std::vector<std::string> objects;
    for (int i = 0; i < n; i++)
        objects.push_back(property("NAME", "PICTURE_" + std::to_string(i)) + bitmap_object(1 + i % 3, 1 + i % 4));
    return objects;
}

std::vector<std::string> with(std::vector<std::string> objects, int entry, const std::string &replacement)
{
    objects[static_cast<size_t>(entry)] = replacement;
    return objects;
}

// A 24-bit BMP file for the dat tool, in rows of shifting colours with a magenta corner.
std::string bmp_file(int width, int height, int seed)
{
    const int row = (width * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool corner = x == 0 && y == 0;
            pixels += static_cast<char>(corner ? 255 : (x * 40 + seed * 7) & 0xFF);
            pixels += static_cast<char>(corner ? 0 : (y * 50 + seed * 3) & 0xFF);
            pixels += static_cast<char>(corner ? 255 : (x * y + seed) & 0xFF);
        }
        pixels += std::string(static_cast<size_t>(row - width * 3), '\0');
    }
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto le16 = [](int v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const uint32_t data = static_cast<uint32_t>(pixels.size());
    return "BM" + le32(54 + data) + le32(0) + le32(54) + le32(40) + le32(static_cast<uint32_t>(width)) +
           le32(static_cast<uint32_t>(height)) + le16(1) + le16(24) + le32(0) + le32(data) + le32(2835) +
           le32(2835) + le32(0) + le32(0) + pixels;
}

// The same small-number generator everywhere, so a failure repeats.
struct lcg {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    }
};

class archive_check_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        headless_test::TearDown();
    }

    std::string put(const std::string &name, const std::string &bytes)
    {
        const std::string path = folder + "/" + name;
        write_file(path, bytes);
        return path;
    }

    std::string check(const std::string &bytes)
    {
        return check_archive(put("archive.dat", bytes).c_str());
    }

    // The library loads the archive, with a bitmap in every entry the game draws.
    static void expect_loads(const std::string &path)
    {
        DATAFILE *data = load_datafile(path.c_str());
        ASSERT_NE(data, nullptr) << path;
        int entries = 0;
        while (data[entries].type != DAT_END)
            entries++;
        EXPECT_GE(entries, image_entries);
        for (int entry = 0; entry < image_entries && entry < entries; entry++) {
            if (!is_drawn_entry(entry))
                continue;
            ASSERT_EQ(data[entry].type, DAT_BITMAP) << "entry " << entry;
            BITMAP *picture = static_cast<BITMAP *>(data[entry].dat);
            EXPECT_GE(picture->w, 1);
            EXPECT_GE(picture->h, 1);
            EXPECT_EQ(bitmap_color_depth(picture), 16);
        }
        unload_datafile(data);
    }

    // Runs the dat tool in the folder; false when it fails.
    bool run_dat(const std::string &arguments)
    {
        const std::string command = "cd '" + folder + "' && dat " + arguments + " > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // n BMP files p00.bmp... in the folder, named so the dat tool keeps their order.
    std::string write_bmps(int n)
    {
        std::string names;
        for (int i = 0; i < n; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.bmp", i);
            put(name, bmp_file(1 + i % 5, 1 + (i * 3) % 7, i));
            names += std::string(" ") + name;
        }
        return names;
    }

    std::string folder;
};

// ---- sound archives ----

TEST_F(archive_check_test, the_games_own_archive_passes_and_loads)
{
    EXPECT_EQ(check_archive(KRELLWICK_GAME_ARCHIVE), "");
    expect_loads(KRELLWICK_GAME_ARCHIVE);
}

TEST_F(archive_check_test, archives_the_dat_tool_writes_pass_and_load)
{
    const std::string names = write_bmps(23);
    put("zz_notes.txt", "plain data at the end");  // the dat tool sorts by name: this goes last
    struct {
        const char *file;
        const char *options;
    } cases[] = {
        {"plain.dat", "-bpp 16 -s1 -c0"},
        {"each_packed.dat", "-bpp 16 -s1 -c1"},
        {"all_packed.dat", "-bpp 16 -s1 -c2"},
        {"with_names.dat", "-bpp 32 -s0 -c0"},
        {"eight_bit.dat", "-bpp 8 -s2 -c1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(run_dat(std::string("-a -t BMP ") + c.options + " " + c.file + names));
        ASSERT_TRUE(run_dat(std::string("-a -t DATA ") + c.options + " " + c.file + " zz_notes.txt"));
        const std::string path = folder + "/" + c.file;
        EXPECT_EQ(check_archive(path.c_str()), "");
        expect_loads(path);
    }
}

TEST_F(archive_check_test, archives_that_fit_the_catalogue_pass_and_load)
{
    std::vector<std::string> every_depth = catalogue();
    const int depths[] = {8, 15, 16, 24, 32, -32};
    for (int entry = 0; entry < image_entries; entry++)
        every_depth[static_cast<size_t>(entry)] = bitmap_object(3, 2, depths[entry % 6]);

    std::vector<std::string> data_in_unused = catalogue();
    data_in_unused[14] = object("DATA", "level notes");
    data_in_unused[15] = object("DATA", "");
    data_in_unused[16] = property("NAME", "X") + object("WAVE", std::string(300, '\x7F'));

    const std::string nested = list({bitmap_object(), packed_object("DATA", "inside"),
                                     object("FILE", list({bitmap_object(4, 4, 24)})), object("FILE", list({}))});
    std::vector<std::string> long_list = catalogue(25);
    long_list[22] = object("DATA", std::string(5000, 'a'));

    std::string many_properties;
    for (int i = 0; i < 40; i++)
        many_properties += property("XPOS", std::to_string(i));

    struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"twenty bitmaps", archive(catalogue())},
        {"more than twenty entries", archive(long_list)},
        {"every colour depth", archive(every_depth)},
        {"plain data in 14..16", archive(data_in_unused)},
        {"a nested archive at 15", archive(with(catalogue(), 15, object("FILE", nested)))},
        {"a packed nested archive at 14", archive(with(catalogue(), 14, packed_object("FILE", nested)))},
        {"packed bitmaps", archive(with(with(catalogue(), 0, packed_object("BMP ", bitmap(9, 9))), 19,
                                        packed_object("BMP ", bitmap(2, 2, -32))))},
        {"the largest bitmap", archive(with(catalogue(), 18, bitmap_object(2048, 2, 8)))},
        // Where nothing is drawn, any size the chunk holds loads.
        {"empty and wide bitmaps where nothing is drawn",
         archive(with(with(with(catalogue(21), 14, bitmap_object(0, 3)), 16, bitmap_object(5, 0, 24)), 20,
                      bitmap_object(3000, 1, 8)))},
        {"bytes after the last entry", archive(catalogue()) + "left over"},
        {"many properties", archive(with(catalogue(), 7, many_properties + bitmap_object()))},
        {"a property after the last entry", archive(catalogue()) + property("NAME", "dangling")},
        {"the whole file packed", packed_archive(catalogue(21))},
        {"the whole file packed, then junk", packed_archive(catalogue()) + literal_lzss("junk")},
        {"the file's first size not matching", [] {
             std::string bytes = archive(catalogue());
             bytes[12 + 4 + 4 + 4 + 9 + 4 + 3] = '\x55';  // entry 0's first chunk size: the loader never reads it
             return bytes;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes), "");
        expect_loads(folder + "/archive.dat");
    }
}

TEST_F(archive_check_test, packed_chunks_unpack_to_what_the_library_reads)
{
    // flag 0xFE: a match then seven literals; the match at ring 0, in the zeroed part,
    // length 5 -> five zero bytes.  Then a match that copies its own output.
    const std::string zeros = std::string("\xFE\x00\x02", 3) + "abcdefg";
    const std::string zeros_out = std::string(5, '\0') + "abcdefg";
    // 'x' at ring 4078, then a match from 4078 of 6 bytes: 'x' repeated as it is written.
    const std::string repeat = std::string("\x01x\xEE\xF3", 4);
    const std::string repeat_out = "xxxxxxx";
    // A match whose copy runs past the stated size: the rest is never read.
    const std::string cut_match = std::string("\x01y\xEE\xFF", 4);
    const std::string cut_match_out = "yyyy";

    std::vector<std::string> objects = catalogue();
    objects[14] = packed_object("DATA", zeros_out, zeros);
    objects[15] = packed_object("DATA", repeat_out, repeat);
    objects[16] = packed_object("DATA", cut_match_out, cut_match);
    EXPECT_EQ(check(archive(objects)), "");
    DATAFILE *data = load_datafile((folder + "/archive.dat").c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(data[14].dat), static_cast<size_t>(data[14].size)), zeros_out);
    EXPECT_EQ(std::string(static_cast<char *>(data[15].dat), static_cast<size_t>(data[15].size)), repeat_out);
    EXPECT_EQ(std::string(static_cast<char *>(data[16].dat), static_cast<size_t>(data[16].size)), cut_match_out);
    EXPECT_EQ(data[17].type, DAT_BITMAP);  // the cut match took its two bytes and nothing more
    unload_datafile(data);
}

// ---- damaged archives ----

TEST_F(archive_check_test, files_that_are_missing_or_not_files_are_refused)
{
    EXPECT_EQ(check_archive((folder + "/images.dat").c_str()), "not found in the game's folder");
    EXPECT_EQ(check_archive((folder + "/no_such_folder/images.dat").c_str()), "not found in the game's folder");
    EXPECT_EQ(check_archive(folder.c_str()), "is a folder, not a file");
    EXPECT_EQ(check(""), "is empty");
    EXPECT_EQ(check_archive("/dev/null"), "is not a regular file");
    const std::string huge = put("huge.dat", archive(catalogue()));
    ASSERT_EQ(truncate(huge.c_str(), (64 << 20) + 1), 0);  // sparse: nothing is written
    EXPECT_EQ(check_archive(huge.c_str()), "is too large to be the game's archive (over 64 MB)");
}

TEST_F(archive_check_test, a_file_without_read_permission_is_refused)
{
    // A file mode stops nobody running as root (as the tests do in CI).
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file whatever its mode";
    const std::string path = put("locked.dat", archive(catalogue()));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(check_archive(path.c_str()), "cannot be read: Permission denied");
}

TEST_F(archive_check_test, damaged_archives_are_refused_with_what_is_wrong)
{
    std::string noise;
    lcg random{7};
    for (int i = 0; i < 3000; i++)
        noise += static_cast<char>(random.next());

    std::string deep = list({bitmap_object()});
    for (int level = 0; level < 9; level++)
        deep = list({object("FILE", deep)});

    // A match from ring 4080, above the zeroed part, before anything is written there.
    const std::string bad_reference = std::string("\x00\xF0\xFF", 3);
    // Eight literals fill 4078..4085; a match from 4090 reads past them.
    std::string broken_whole_file = "slh!" + literal_lzss("ALL." + be32(20));
    broken_whole_file += std::string("\x00\xFA\xFF", 3);

    struct {
        const char *name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"random bytes", noise, "is not an Allegro datafile"},
        {"a file magic and noise", "slh." + noise, "is not an Allegro datafile"},
        {"a packed file magic and noise", "slh!" + noise, "is not an Allegro datafile"},
        {"both magics and noise", "slh.ALL." + noise, "entry 0 unpacks to more than 64 MB, too much for the game's archive"},
        {"the old format", "slh.all." + be32(20), "is in the old Allegro 2 datafile format; rebuild it with the dat tool"},
        {"nineteen entries", archive(catalogue(19)), "holds 19 entries; the game needs 20"},
        {"one entry", archive(catalogue(1)), "holds 1 entry; the game needs 20"},
        {"no entries", archive({}), "holds 0 entries; the game needs 20"},
        {"plain data where the enemy is drawn", archive(with(catalogue(), 17, object("DATA", "x"))),
         "entry 17 is a DATA object, not a bitmap"},
        {"a nested archive where a picture is drawn", archive(with(catalogue(), 3, object("FILE", list({})))),
         "entry 3 is a FILE object, not a bitmap"},
        {"an unprintable type where a picture is drawn",
         archive(with(catalogue(), 0, object("\x01\x02\x03\x04", ""))),
         "entry 0 is an object of type 0x01020304, not a bitmap"},
        {"a font where nothing is drawn", archive(with(catalogue(), 15, object("FONT", be16(0) + be16(0)))),
         "entry 15 is a FONT object, which the game does not accept"},
        {"a sample past entry 19", archive(with(catalogue(21), 20, object("SAMP", ""))),
         "entry 20 is a SAMP object, which the game does not accept"},
        {"an RLE sprite", archive(with(catalogue(), 14, object("RLE ", ""))),
         "entry 14 is a RLE object, which the game does not accept"},
        {"a zero-width bitmap", archive(with(catalogue(), 4, bitmap_object(0, 5))),
         "entry 4 is an empty bitmap (0 x 5)"},
        {"a huge bitmap", archive(with(catalogue(), 2, object("BMP ", be16(16) + be16(40000) + be16(40000)))),
         "entry 2 is a 40000 x 40000 bitmap, larger than the game takes (2048 x 2048)"},
        {"a bitmap one pixel wider than the game takes", archive(with(catalogue(), 2, bitmap_object(2049, 1, 8))),
         "entry 2 is a 2049 x 1 bitmap, larger than the game takes (2048 x 2048)"},
        {"a bitmap short of pixels", archive(with(catalogue(), 5, object("BMP ", bitmap(4, 4).substr(0, 37)))),
         "entry 5 is a 4 x 4 bitmap with part of its pixels missing"},
        {"a bitmap without its header", archive(with(catalogue(), 5, object("BMP ", be16(16) + be16(4)))),
         "entry 5 is a bitmap with its header cut short"},
        {"a bitmap of 4-bit colour", archive(with(catalogue(), 6, bitmap_object(2, 2, 4))),
         "entry 6 is a bitmap of an unknown colour depth (4)"},
        {"a 16-bit bitmap with alpha", archive(with(catalogue(), 6, object("BMP ", be16(-16) + be16(1) + be16(1) + "ab"))),
         "entry 6 is a bitmap of an unknown colour depth (-16)"},
        {"a property running past the end", twenty_listed(catalogue(3)) + "propNAME" + be32(1000) + "abc",
         "ends in the middle of entry 3"},
        {"a property of negative size", archive(with(catalogue(), 9, "propNAME" + be32(-1) + bitmap_object())),
         "entry 9 has a broken property"},
        {"a property of the list-end type", archive(with(catalogue(), 9, "prop" + be32(-1) + be32(0) + bitmap_object())),
         "entry 9 has a broken property"},
        {"too many properties", [] {
             std::string properties;
             for (int i = 0; i < 257; i++)
                 properties += property("XPOS", "1");
             return archive(with(catalogue(), 8, properties + bitmap_object()));
         }(),
         "entry 8 has more than 256 properties"},
        {"an object of the list-end type", archive(with(catalogue(), 10, object("\xFF\xFF\xFF\xFF", ""))),
         "entry 10 has a broken object type"},
        {"a chunk running past the end", twenty_listed(catalogue(19)) + "BMP " + be32(100) + be32(100) + bitmap(2, 2),
         "ends in the middle of entry 19"},
        {"a count far above what the file holds", "slh.ALL." + be32(1000000) + list(catalogue()).substr(4),
         "lists 1000000 entries but holds only 20"},
        {"a count and nothing more", "slh.ALL." + be32(20), "lists 20 entries but holds none"},
        {"a negative count", "slh.ALL." + be32(-1) + list(catalogue()).substr(4), "has a broken entry count"},
        {"a nested bitmap of an unknown depth", archive(with(catalogue(), 14, object("FILE", list({bitmap_object(1, 1, 12)})))),
         "entry 14/0 is a bitmap of an unknown colour depth (12)"},
        {"a nested archive listing more than it holds",
         archive(with(catalogue(), 14, object("FILE", be32(3) + bitmap_object()))),
         "entry 14 lists 3 entries but holds only 1"},
        {"a nested archive with a negative count", archive(with(catalogue(), 14, object("FILE", be32(-5)))),
         "entry 14 has a broken entry count"},
        {"a nested archive without a count", archive(with(catalogue(), 14, object("FILE", "ab"))),
         "entry 14 is cut short"},
        {"a nested entry running past its archive",
         archive(with(catalogue(), 16, object("FILE", be32(1) + bitmap_object().substr(0, 20)))),
         "entry 16/0 runs past the end of entry 16"},
        {"archives nested too deep", archive(with(catalogue(), 15, object("FILE", deep))),
         "entry 15/0/0/0/0/0/0/0/0 nests archives more than 8 deep"},
        {"a packed chunk reading unwritten ring bytes",
         archive(with(catalogue(), 14, packed_object("DATA", std::string(18, 'x'), bad_reference))),
         "entry 14 is damaged: its compressed data is broken"},
        {"a packed chunk cut short", twenty_listed(catalogue(19)) + packed_object("BMP ", bitmap(3, 3)).substr(0, 30),
         "ends in the middle of entry 19"},
        {"a packed chunk too large", archive(with(catalogue(), 14, "DATA" + be32(4) + be32(-0x7FFFFFFF) + "\xFF" "abc")),
         "entry 14 unpacks to more than 64 MB, too much for the game's archive"},
        {"the whole file packed, reading unwritten ring bytes", broken_whole_file,
         "is damaged: its compressed data is broken"},
        {"the whole file packed, 19 entries", packed_archive(catalogue(19)), "holds 19 entries; the game needs 20"},
        {"an archive bomb", [] {
             // A 70 MB chunk of zeros from two-byte matches of 18 bytes each.
             std::string bytes = "slh!" + literal_lzss("ALL." + be32(20) + "DATA" + be32(70 << 20) + be32(70 << 20));
             for (int i = 0; i < 500000; i++)
                 bytes += std::string("\x00", 1) + std::string(16, '\x0F');
             return bytes;
         }(),
         "unpacks to more than 64 MB, too much for the game's archive"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes), c.expected);
    }
}

// ---- truncation ----

// What the check says of an unpacked archive cut after `length` bytes, from
// where each entry starts.
std::string expected_cut(size_t length, const std::vector<size_t> &starts, size_t end)
{
    if (length == 0)
        return "is empty";
    if (length < starts[0])
        return "ends in the middle of its header";
    for (size_t entry = 0; entry < starts.size(); entry++) {
        const size_t next = entry + 1 < starts.size() ? starts[entry + 1] : end;
        if (length == starts[entry])
            return entry == 0 ? "lists 20 entries but holds none" : "lists 20 entries but holds only " + std::to_string(entry);
        if (length < next)
            return "ends in the middle of entry " + std::to_string(entry);
    }
    return "";
}

TEST_F(archive_check_test, a_small_archive_cut_at_any_length_is_refused_at_the_entry_it_breaks_off_in)
{
    std::vector<std::string> objects = catalogue();
    objects[3] = property("NAME", "PACKED") + packed_object("BMP ", bitmap(3, 3));
    objects[15] = object("FILE", list({bitmap_object(), object("DATA", "nested")}));
    const std::string whole = archive(objects);
    std::vector<size_t> starts;
    size_t at = 12;
    for (const std::string &o : objects) {
        starts.push_back(at);
        at += o.size();
    }
    ASSERT_EQ(check(whole), "");

    // Unpacked: the cut is where the loader's bytes end.
    for (size_t length = 0; length < whole.size(); length++) {
        SCOPED_TRACE(length);
        EXPECT_EQ(check(whole.substr(0, length)), expected_cut(length, starts, whole.size()));
    }

    // Packed with a literal for every byte: nine bytes give eight, and a cut
    // flag byte or a lone flag byte gives nothing.
    const std::string packed = packed_archive(objects);
    for (size_t length = 0; length < packed.size(); length++) {
        SCOPED_TRACE(length);
        const size_t stream = length < 4 ? 0 : length - 4;
        const size_t unpacked = stream / 9 * 8 + (stream % 9 == 0 ? 0 : stream % 9 - 1);
        const std::string expected = length == 0  ? "is empty"
                                     : length < 4 ? "ends in the middle of its header"
                                                  : expected_cut(unpacked + 4, starts, whole.size());
        EXPECT_EQ(check(packed.substr(0, length)), expected);
    }
}

TEST_F(archive_check_test, archives_the_dat_tool_packs_cut_at_any_length_are_refused)
{
    const std::string names = write_bmps(20);
    for (const char *options : {"-c1", "-c2"}) {
        SCOPED_TRACE(options);
        ASSERT_TRUE(run_dat(std::string("-a -t BMP -bpp 16 -s1 ") + options + " small.dat" + names));
        const std::string whole = read_file(folder + "/small.dat");
        std::remove((folder + "/small.dat").c_str());
        ASSERT_EQ(check(whole), "");
        for (size_t length = 0; length < whole.size(); length++) {
            SCOPED_TRACE(length);
            const std::string problem = check(whole.substr(0, length));
            const bool says_cut = problem == "is empty" || problem.rfind("ends in the middle of ", 0) == 0 ||
                                  problem.rfind("lists 20 entries but holds ", 0) == 0;
            EXPECT_TRUE(says_cut) << problem;
        }
    }
}

TEST_F(archive_check_test, the_games_archive_cut_anywhere_is_refused)
{
    const std::string whole = read_file(KRELLWICK_GAME_ARCHIVE);
    ASSERT_GT(whole.size(), 1000u);
    for (size_t length = 0; length < whole.size(); length += length < 200 || whole.size() - length < 200 ? 1 : 97) {
        SCOPED_TRACE(length);
        const std::string problem = check(whole.substr(0, length));
        EXPECT_TRUE(problem == "is empty" || problem.rfind("ends in the middle of ", 0) == 0 ||
                    problem.rfind("lists ", 0) == 0)
            << problem;
    }
}

TEST_F(archive_check_test, a_packed_file_cut_anywhere_reads_as_the_library_reads_it)
{
    // The library's own packer, with real matches, and junk after the archive
    // that the loader never reaches: a cut there still passes.
    const std::string contents = "ALL." + list(catalogue()) + std::string(300, 'j');
    const std::string path = folder + "/packed.dat";
    PACKFILE *out = pack_fopen(path.c_str(), F_WRITE_PACKED);
    ASSERT_NE(out, nullptr);
    pack_fwrite(contents.data(), static_cast<long>(contents.size()), out);
    pack_fclose(out);
    const std::string whole = read_file(path);
    ASSERT_LT(whole.size(), contents.size());
    const size_t archive_size = contents.size() - 300;

    for (size_t length = 4; length < whole.size(); length++) {
        SCOPED_TRACE(length);
        write_file(path, whole.substr(0, length));
        PACKFILE *in = pack_fopen(path.c_str(), F_READ_PACKED);
        ASSERT_NE(in, nullptr);
        std::string read;
        for (int c; (c = pack_getc(in)) != EOF;)
            read += static_cast<char>(c);
        pack_fclose(in);
        ASSERT_EQ(read, contents.substr(0, read.size()));

        const std::string problem = check_archive(path.c_str());
        EXPECT_EQ(problem.empty(), read.size() >= archive_size) << problem;
        if (problem.empty())
            expect_loads(path);
    }
}

// ---- mutation ----

TEST_F(archive_check_test, whatever_the_check_passes_among_mutated_archives_loads)
{
    std::vector<std::string> objects = catalogue(21);
    objects[14] = packed_object("FILE", list({bitmap_object(), object("DATA", "abc")}));
    objects[20] = packed_object("BMP ", bitmap(4, 3, 24));
    const std::string seeds[] = {archive(objects), packed_archive(objects)};
    lcg random{12345};
    for (const std::string &seed : seeds) {
        for (int round = 0; round < 1500; round++) {
            std::string bytes = seed;
            const int changes = 1 + static_cast<int>(random.next() % 4);
            for (int i = 0; i < changes; i++) {
                const size_t at = random.next() % bytes.size();
                switch (random.next() % 4) {
                case 0: bytes[at] = static_cast<char>(random.next()); break;
                case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random.next() % 8))); break;
                case 2: bytes.erase(at, 1 + random.next() % 8); break;
                default: bytes.insert(at, std::string(1 + random.next() % 8, static_cast<char>(random.next()))); break;
                }
                if (bytes.empty())
                    bytes = seed;
            }
            SCOPED_TRACE(round);
            if (check(bytes).empty())
                expect_loads(folder + "/archive.dat");
        }
    }
}

}  // namespace
