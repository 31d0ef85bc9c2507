// SPDX-License-Identifier: MIT
// test_archive_check.cpp: the archive check on sound, odd and damaged archives, and the game played with every archive it passes.
// Over 400 lines: the tables of damaged and hostile archives, each with its fixture's cost stated,
// share the helpers that build them.
#include "support/headless.h"
#include "support/seed.h"
#include "support/unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_check.h"
#include "game/base/flags.h"
#include "game/base/images.h"
#include "game/front/front_state.h"
#include "game/tick.h"
#include "program/loop.h"
#include "program/startup.h"

namespace {

// ---- archive bytes built by hand ----

std::string be32(int64_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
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
    return type + be32(static_cast<int64_t>(lzss.size())) +
           be32(-static_cast<int64_t>(contents.size())) + lzss;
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
        objects.push_back(property("NAME", "PICTURE_" + std::to_string(i)) +
                          bitmap_object(1 + i % 3, 1 + i % 4));
    return objects;
}

std::vector<std::string> with(std::vector<std::string> objects, int entry,
                              const std::string &replacement)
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
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto le16 = [](int v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const uint32_t data = static_cast<uint32_t>(pixels.size());
    return "BM" + le32(54 + data) + le32(0) + le32(54) + le32(40) +
           le32(static_cast<uint32_t>(width)) + le32(static_cast<uint32_t>(height)) + le16(1) +
           le16(24) + le32(0) + le32(data) + le32(2835) + le32(2835) + le32(0) + le32(0) + pixels;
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

// Under the sanitizers their allocator reports running out of memory itself
// and ends the trial load (or hangs in its report until the time bound), and
// their deeper stack frames can overflow first, so a refusal by a bound is
// worded by whichever ended the trial.
#if defined(__SANITIZE_ADDRESS__)
const bool bounds_keep_their_words = false;
#else
const bool bounds_keep_their_words = true;
#endif

// The loader crashes once an allocation fails, so running out of memory
// reads as a failed load; the time bound has words of its own.
const char failed_load[] = "is damaged, or needs more than 256 MB to load: the library's loader ";
const char too_slow[] =
    "takes the library more than 1 s to load; it is damaged, or far larger than the game's archive";
// A machine too busy to give the trial its second of processor time within
// the game's 10 s of running time (2 cores beside busy loops and a suite)
// ends it by the running time instead: as refused, in other words.
const char hangs[] = "the library's loader hangs on it; it is damaged";

class archive_check_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        make_bitmaps();
        ASSERT_FALSE(folder.empty());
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

    // What check_archive passed, loaded from its bytes into `images`, with
    // the entries the game draws; false when nothing passed.
    static bool load_passed_archive()
    {
        if (images)
            unload_datafile(images);
        images = load_checked_archive();
        if (!images)
            return false;
        int entries = 0;
        while (images[entries].type != DAT_END)
            entries++;
        EXPECT_GE(entries, image_entries);
        for (int entry = 0; entry < image_entries && entry < entries; entry++) {
            if (!is_drawn_entry(entry))
                continue;
            EXPECT_EQ(images[entry].type, DAT_BITMAP) << "entry " << entry;
            if (images[entry].type == DAT_BITMAP) {
                EXPECT_EQ(bitmap_color_depth(image(entry)), 16) << "entry " << entry;
            }
        }
        return true;
    }

    static void expect_nothing_to_load()
    {
        DATAFILE *data = load_checked_archive();
        EXPECT_EQ(data, nullptr);
        if (data)
            unload_datafile(data);
    }

    // The game with the archive in `images`: the intro, the menu and level 0,
    // walked both ways with both pistols fired, so every drawn entry is drawn
    // (the sanitizer build checks each drawing).
    static void play_briefly()
    {
        DATAFILE *loaded = images;
        BITMAP *buffer = back_buffer, *backdrop = menu_backdrop;
        reset_game_state();
        images = loaded;
        back_buffer = buffer;
        menu_backdrop = backdrop;
        release_all_keys();
        flags.screen_state = screen_intro;
        point_at(200, 100);
        auto ticks = [](int n) {
            for (int t = 0; t < n; t++) {
                play(1);
                if (t % 25 == 0)
                    draw_frame(back_buffer);
            }
        };
        ticks(30);
        hold(game_key_space);
        ticks(1);
        hold(game_key_space, false);
        ticks(30);
        hold(game_key_enter);
        ticks(1);
        hold(game_key_enter, false);
        ticks(30);
        hold(game_key_space);
        ticks(1);
        hold(game_key_space, false);
        for (game_key key_held : {game_key_d, game_key_a}) {
            hold(key_held);
            ticks(300);
            buttons(1);
            ticks(30);
            buttons(0);
            ticks(30);
            buttons(2);
            ticks(30);
            buttons(0);
            hold(key_held, false);
            ticks(100);
            point_at(20, 200);
        }
        EXPECT_EQ(flags.screen_state, screen_game);
    }

    // Checks the archive and, when it passes, loads and plays it.
    void expect_plays(const std::string &path)
    {
        ASSERT_EQ(check_archive(path.c_str()), "");
        ASSERT_TRUE(load_passed_archive());
        play_briefly();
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

    const temp_folder made_;
    const std::string folder = made_.path;
};

// ---- sound archives ----

TEST_F(archive_check_test, the_games_own_archive_passes_loads_and_plays)
{
    expect_plays(KRELLWICK_GAME_ARCHIVE);
}

// A player's own archive is made with the library's dat tool, in any of its forms.
TEST_F(archive_check_test, the_check_passes_archives_the_dat_tool_makes_in_each_form_and_they_play)
{
    const std::string names = write_bmps(23);
    put("zz_notes.txt", "plain data at the end");   // the dat tool sorts by name: this goes last
    struct {
        const char *file;
        const char *options;
    } cases[] = {
        {"plain.dat", "-bpp 16 -s1 -c0"},      {"each_packed.dat", "-bpp 16 -s1 -c1"},
        {"all_packed.dat", "-bpp 16 -s1 -c2"}, {"with_names.dat", "-bpp 32 -s0 -c0"},
        {"eight_bit.dat", "-bpp 8 -s2 -c1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(run_dat(std::string("-a -t BMP ") + c.options + " " + c.file + names));
        ASSERT_TRUE(
            run_dat(std::string("-a -t DATA ") + c.options + " " + c.file + " zz_notes.txt"));
        expect_plays(folder + "/" + c.file);
    }
}

// ---- the archive as the library loads it ----

TEST_F(archive_check_test,
       an_archive_plays_when_the_library_loads_it_whole_with_bitmaps_where_the_game_draws)
{
    std::vector<std::string> every_depth = catalogue();
    const int depths[] = {8, 15, 16, 24, 32, -32};
    for (int entry = 0; entry < image_entries; entry++)
        every_depth[static_cast<size_t>(entry)] = bitmap_object(3, 2, depths[entry % 6]);

    std::vector<std::string> data_in_unused = catalogue();
    data_in_unused[14] = object("DATA", "level notes");
    data_in_unused[15] = object("DATA", "");
    data_in_unused[16] = property("NAME", "X") + object("WAVE", std::string(300, '\x7F'));

    const std::string nested =
        list({bitmap_object(), packed_object("DATA", "inside"),
              object("FILE", list({bitmap_object(4, 4, 24)})), object("FILE", list({}))});
    std::vector<std::string> long_list = catalogue(25);
    long_list[22] = object("DATA", std::string(5000, 'a'));

    std::string many_properties;
    for (int i = 0; i < 300; i++)
        many_properties += property("XPOS", std::to_string(i));

    // An 8-bit sample of four bytes, as the dat tool stores one.
    const std::string sample = be16(8) + be16(11025) + be32(4) + "\x80\x90\xA0\xB0";

    std::string deep = list({bitmap_object()});
    for (int level = 0; level < 12; level++)
        deep = list({object("FILE", deep)});

    struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"twenty bitmaps", archive(catalogue())},
        {"more than twenty entries", archive(long_list)},
        {"every colour depth", archive(every_depth)},
        {"plain data in 14..16", archive(data_in_unused)},
        {"a sample in 14", archive(with(catalogue(), 14, object("SAMP", sample)))},
        {"a sample as entry 20", archive(with(catalogue(21), 20, object("SAMP", sample)))},
        {"a nested archive at 15", archive(with(catalogue(), 15, object("FILE", nested)))},
        {"a packed nested archive at 14",
         archive(with(catalogue(), 14, packed_object("FILE", nested)))},
        {"archives nested twelve deep", archive(with(catalogue(), 15, object("FILE", deep)))},
        {"packed bitmaps", archive(with(with(catalogue(), 0, packed_object("BMP ", bitmap(9, 9))),
                                        19, packed_object("BMP ", bitmap(2, 2, -32))))},
        {"a 2100 x 2 intro picture", archive(with(catalogue(), 0, bitmap_object(2100, 2, 16)))},
        {"a 4000 x 1000 menu picture",
         archive(with(catalogue(), 18, bitmap_object(4000, 1000, 8)))},
        {"empty bitmaps, also where the game draws",
         archive(with(with(with(catalogue(21), 4, bitmap_object(0, 3)), 6, bitmap_object(5, 0, 24)),
                      20, bitmap_object(3000, 1, 8)))},
        {"bytes after the last entry", archive(catalogue()) + "left over"},
        {"three hundred properties",
         archive(with(catalogue(), 7, many_properties + bitmap_object()))},
        {"a property after the last entry", archive(catalogue()) + property("NAME", "dangling")},
        {"the whole file packed", packed_archive(catalogue(21))},
        {"the whole file packed, then junk", packed_archive(catalogue()) + literal_lzss("junk")},
        {"the file's first size not matching",
         [] {
             std::string bytes = archive(catalogue());
             bytes[12 + 4 + 4 + 4 + 9 + 4 + 3] =
                 '\x55';   // entry 0's first chunk size: the loader never reads it
             return bytes;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_plays(put("archive.dat", c.bytes));
    }
}

TEST_F(archive_check_test, a_damaged_archive_is_refused_with_what_is_wrong)
{
    const uint32_t seed = test_seed(7);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string noise;
    lcg random{seed};
    for (int i = 0; i < 3000; i++)
        noise += static_cast<char>(random.next());

    // 4000 samples of 1 MB after entry 19, without their sound: 4 GB asked
    // from 80 KB, sixteen times the memory bound.  The loader takes each
    // sample's memory and touches next to none of it, so the bound is met at
    // the 256th in a few milliseconds of work, far inside the time bound
    // (pictures would touch every page they ask for: 0.1 s to the bound).
    std::vector<std::string> amplifier = catalogue();
    for (int i = 0; i < 4000; i++)
        amplifier.push_back(object("SAMP", be16(8) + be16(11025) + be32(1 << 20)));

    struct {
        const char *name;
        std::string bytes;
        std::string expected;   // the message, or for a refusal by a bound how it begins
        bool by_a_bound;        // refused by the memory or the time bound
    } cases[] = {
        {"random bytes", noise, "is not an Allegro datafile", false},
        {"a file magic and noise", "slh." + noise, "is not an Allegro datafile", false},
        {"a packed file magic and noise", "slh!" + noise, "is not an Allegro datafile", false},
        {"the first bytes of a file magic", "sl", "is not an Allegro datafile", false},
        {"the old format", "slh.all." + be32(20),
         "is in the old Allegro 2 datafile format; rebuild it with the dat tool", false},
        {"nineteen entries", archive(catalogue(19)), "holds 19 entries; the game needs 20", false},
        {"one entry", archive(catalogue(1)), "holds 1 entry; the game needs 20", false},
        {"no entries", archive({}), "holds 0 entries; the game needs 20", false},
        {"plain data where the enemy is drawn", archive(with(catalogue(), 17, object("DATA", "x"))),
         "entry 17 is a DATA object, not a bitmap", false},
        {"a sample where the enemy is drawn",
         archive(with(catalogue(), 17, object("SAMP", be16(8) + be16(8000) + be32(1) + "\x80"))),
         "entry 17 is a SAMP object, not a bitmap", false},
        {"a nested archive where a picture is drawn",
         archive(with(catalogue(), 3, object("FILE", list({})))),
         "entry 3 is a FILE object, not a bitmap", false},
        {"an unprintable type where a picture is drawn",
         archive(with(catalogue(), 0, object("\x01\x02\x03\x04", ""))),
         "entry 0 is an object of type 0x01020304, not a bitmap", false},
        {"a property running past the end",
         twenty_listed(catalogue(3)) + "propNAME" + be32(1000) + "abc",
         "ends in the middle of entry 3", false},
        {"a property of negative size",
         archive(with(catalogue(), 9, "propNAME" + be32(-1) + bitmap_object())),
         "entry 9 has a broken property", false},
        {"a chunk running past the end",
         twenty_listed(catalogue(19)) + "BMP " + be32(100) + be32(100) + bitmap(2, 2),
         "ends in the middle of entry 19", false},
        {"the last picture cut short",
         archive(catalogue()).substr(0, archive(catalogue()).size() - 1),
         "ends in the middle of entry 19", false},
        {"a count far above what the file holds",
         "slh.ALL." + be32(1000000) + list(catalogue()).substr(4),
         "lists 1000000 entries but holds only 20", false},
        {"a count and nothing more", "slh.ALL." + be32(20), "lists 20 entries but holds none",
         false},
        {"a negative count", "slh.ALL." + be32(-1) + list(catalogue()).substr(4),
         "has a broken entry count", false},
        {"a packed chunk cut short",
         twenty_listed(catalogue(19)) + packed_object("BMP ", bitmap(3, 3)).substr(0, 30),
         "ends in the middle of entry 19", false},
        {"a packed chunk larger than its bytes",
         archive(with(catalogue(), 14,
                      "DATA" + be32(4) + be32(-0x7FFFFFFF) +
                          "\xFF"
                          "abc")),
         "ends in the middle of entry 14", false},
        {"an archive bomb",
         [] {
             // A 70 MB chunk of zeros declared, then two-byte matches of 18 bytes each, and
             // nothing after them: the stream ends after 0.9 MB, unpacked in about 10 ms,
             // a hundredth of the time bound.
             std::string bytes = "slh!" + literal_lzss("ALL." + be32(20) + "DATA" + be32(70 << 20) +
                                                       be32(70 << 20));
             for (int i = 0; i < 50000; i++)
                 bytes += std::string("\x00", 1) + std::string(16, '\x0F');
             return bytes;
         }(),
         "ends in the middle of entry 0", false},
        {"a 40000 x 40000 picture",
         archive(with(catalogue(), 2, object("BMP ", be16(16) + be16(40000) + be16(40000)))),
         failed_load, true},
        {"a 20000 x 20000 picture past entry 19",
         archive(with(catalogue(21), 20, object("BMP ", be16(16) + be16(20000) + be16(20000)))),
         failed_load, true},
        {"4000 samples of 1 MB without their sound", archive(amplifier), failed_load, true},
        {"a picture of colour depth 0 where the game draws",
         archive(with(catalogue(), 19, bitmap_object(3, 2, 0))),
         "entry 19 is a bitmap the library loads in 8-bit colour, which the game cannot draw",
         false},
        {"32 MB nested 4000 archives deep",
         [] {
             // The loader copies every byte through the buffer of every level it lies
             // in: 4000 x 32 MB, 128 GB of copying.  This machine's loader copies
             // 2.2 GB a second (1 MB 2000 deep takes it 0.9 s), so the load would
             // take about a minute: sixty times the time bound here, and still ten
             // times it on a processor six times as fast.  Memory stays far inside
             // its bound: 32 MB and 4.5 KB a level, 50 MB in all.
             // Each level is a list of one FILE object: a count and a header of 16 bytes.
             const std::string inner = list({object("DATA", std::string(32 << 20, 'x'))});
             std::string headers;
             for (int level = 4000; level > 0; level--) {
                 const int64_t size = static_cast<int64_t>(inner.size()) + 16 * (level - 1);
                 headers += be32(1) + "FILE" + be32(size) + be32(size);
             }
             return archive(with(catalogue(), 14, object("FILE", headers + inner)));
         }(),
         too_slow, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = check(c.bytes);
        if (c.by_a_bound && !bounds_keep_their_words)
            EXPECT_NE(problem, "");
        else if (c.by_a_bound && c.expected == too_slow && problem == hangs)
            SUCCEED() << "ended by the running time on a busy machine";
        else if (c.by_a_bound)
            EXPECT_EQ(problem.substr(0, c.expected.size()), c.expected);
        else
            EXPECT_EQ(problem, c.expected);
        expect_nothing_to_load();
    }
}

TEST_F(archive_check_test, files_that_are_missing_or_not_files_are_refused)
{
    EXPECT_EQ(check_archive((folder + "/images.dat").c_str()), "not found");
    EXPECT_EQ(check_archive((folder + "/no_such_folder/images.dat").c_str()), "not found");
    EXPECT_EQ(check_archive(folder.c_str()), "is a folder, not a file");
    EXPECT_EQ(check(""), "is empty");
    EXPECT_EQ(check_archive("/dev/null"), "is not a regular file");
    const std::string pipe = folder + "/pipe.dat";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(check_archive(pipe.c_str()),
              "is not a regular file");   // and does not wait for a writer
    const std::string huge = put("huge.dat", archive(catalogue()));
    ASSERT_EQ(truncate(huge.c_str(), (64 << 20) + 1), 0);   // sparse: nothing is written
    EXPECT_EQ(check_archive(huge.c_str()), "is too large to be the game's archive (over 64 MB)");
}

TEST_F(archive_check_test, a_file_without_read_permission_is_refused)
{
    // Root reads every file whatever its mode, so a child plays a player who is not.
    const std::string path = put("locked.dat", archive(catalogue()));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    std::string said;
    const int status = in_child(
        [&](std::FILE *answer) {
            return play_as_unprivileged() &&
                           std::fputs(check_archive(path.c_str()).c_str(), answer) >= 0
                       ? 0
                       : 2;
        },
        &said);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said, "cannot be read: Permission denied");
}

TEST_F(archive_check_test, the_load_takes_the_bytes_the_check_read_whatever_becomes_of_the_file)
{
    const std::string path = put("images.dat", archive(catalogue()));
    ASSERT_EQ(check_archive(path.c_str()), "");
    // Cut, then replaced by a damaged file: the checked bytes stay.
    ASSERT_EQ(truncate(path.c_str(), 30), 0);
    ASSERT_EQ(std::rename(put("other.dat", "slh.ALL." + be32(20) + "BMP ").c_str(), path.c_str()),
              0);
    ASSERT_TRUE(load_passed_archive());
    play_briefly();
    // The bytes are let go after the load.
    expect_nothing_to_load();
}

// ---- truncation ----

// What the check says of an unpacked archive cut after `length` bytes, from
// where each entry starts.
std::string expected_cut(size_t length, const std::vector<size_t> &starts, size_t end)
{
    if (length == 0)
        return "is empty";
    if (length < 4)
        return "is not an Allegro datafile";
    if (length < starts[0])
        return "ends in the middle of its header";
    for (size_t entry = 0; entry < starts.size(); entry++) {
        const size_t next = entry + 1 < starts.size() ? starts[entry + 1] : end;
        if (length == starts[entry])
            return entry == 0 ? "lists 20 entries but holds none"
                              : "lists 20 entries but holds only " + std::to_string(entry);
        if (length < next)
            return "ends in the middle of entry " + std::to_string(entry);
    }
    return "";
}

// The catalogue with a packed entry and a nested file among its entries.
std::vector<std::string> small_archive_objects()
{
    std::vector<std::string> objects = catalogue();
    objects[3] = property("NAME", "PACKED") + packed_object("BMP ", bitmap(3, 3));
    objects[15] = object("FILE", list({bitmap_object(), object("DATA", "nested")}));
    return objects;
}

// Where each entry starts in the unpacked archive of these objects.
std::vector<size_t> entry_starts(const std::vector<std::string> &objects)
{
    std::vector<size_t> starts;
    size_t at = 12;
    for (const std::string &o : objects) {
        starts.push_back(at);
        at += o.size();
    }
    return starts;
}

TEST_F(archive_check_test,
       a_small_archive_cut_at_any_length_is_refused_at_the_entry_it_breaks_off_in)
{
    const std::vector<std::string> objects = small_archive_objects();
    const std::string whole = archive(objects);
    const std::vector<size_t> starts = entry_starts(objects);
    ASSERT_EQ(check(whole), "");

    // Unpacked: the cut is where the loader's bytes end.
    for (size_t length = 0; length < whole.size(); length++) {
        SCOPED_TRACE(length);
        EXPECT_EQ(check(whole.substr(0, length)), expected_cut(length, starts, whole.size()));
    }
}

TEST_F(archive_check_test,
       a_small_packed_archive_cut_at_any_length_is_refused_at_the_entry_it_breaks_off_in)
{
    const std::vector<std::string> objects = small_archive_objects();
    const std::string whole = archive(objects);
    const std::vector<size_t> starts = entry_starts(objects);

    // Packed with a literal for every byte: nine bytes give eight, and a cut
    // flag byte or a lone flag byte gives nothing.
    const std::string packed = packed_archive(objects);
    ASSERT_EQ(check(packed), "");
    for (size_t length = 0; length < packed.size(); length++) {
        SCOPED_TRACE(length);
        const size_t stream = length < 4 ? 0 : length - 4;
        const size_t unpacked = stream / 9 * 8 + (stream % 9 == 0 ? 0 : stream % 9 - 1);
        const std::string expected = length == 0  ? "is empty"
                                     : length < 4 ? "is not an Allegro datafile"
                                     : unpacked < 4
                                         ? "ends in the middle of its header"
                                         : expected_cut(unpacked + 4, starts, whole.size());
        EXPECT_EQ(check(packed.substr(0, length)), expected);
    }
}

// The dat tool's two ways of packing, side by side.
class dat_packing_test : public archive_check_test,
                         public ::testing::WithParamInterface<const char *> {};

TEST_P(dat_packing_test, archives_the_dat_tool_packs_cut_at_any_length_are_refused)
{
    const std::string names = write_bmps(20);
    {
        const char *options = GetParam();
        SCOPED_TRACE(options);
        ASSERT_TRUE(
            run_dat(std::string("-a -t BMP -bpp 16 -s1 ") + options + " small.dat" + names));
        const std::string whole = read_file(folder + "/small.dat");
        std::remove((folder + "/small.dat").c_str());
        ASSERT_EQ(check(whole), "");
        for (size_t length = 0; length < whole.size(); length++) {
            SCOPED_TRACE(length);
            const std::string problem = check(whole.substr(0, length));
            const bool says_cut = problem == "is empty" ||
                                  problem == "is not an Allegro datafile" ||
                                  problem.rfind("ends in the middle of ", 0) == 0 ||
                                  problem.rfind("lists 20 entries but holds ", 0) == 0;
            EXPECT_TRUE(says_cut) << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(archive_check, dat_packing_test, ::testing::Values("-c1", "-c2"),
                         [](const ::testing::TestParamInfo<const char *> &param) {
                             return std::string(param.param + 1);
                         });

// The cuts taken in turns by two tests side by side.
class game_archive_cut_test : public archive_check_test,
                              public ::testing::WithParamInterface<int> {};

TEST_P(game_archive_cut_test, the_games_archive_cut_anywhere_is_refused)
{
    const std::string whole = read_file(KRELLWICK_GAME_ARCHIVE);
    ASSERT_GT(whole.size(), 1000u);
    int turn = 0;
    for (size_t length = 0; length < whole.size();
         length += length < 200 || whole.size() - length < 300 ? 1 : 97) {
        if (turn++ % 2 != GetParam())
            continue;
        SCOPED_TRACE(length);
        const std::string problem = check(whole.substr(0, length));
        EXPECT_TRUE(problem == "is empty" || problem == "is not an Allegro datafile" ||
                    problem.rfind("ends in the middle of ", 0) == 0 ||
                    problem.rfind("lists ", 0) == 0)
            << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(archive_check, game_archive_cut_test, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &param) {
                             return param.param == 0 ? "even_turns" : "odd_turns";
                         });

// The check relies on the library's unpacker: a packed file cut short passes
// just when what it unpacks still holds the whole archive.
TEST_F(archive_check_test,
       a_packed_archive_cut_anywhere_passes_just_when_the_library_unpacks_it_whole)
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
        size_t read = 0;
        while (pack_getc(in) != EOF)
            read++;
        pack_fclose(in);

        const std::string problem = check_archive(path.c_str());
        EXPECT_EQ(problem.empty(), read >= archive_size) << problem;
        if (problem.empty()) {
            EXPECT_TRUE(load_passed_archive());
        }
    }
}

// ---- mutation ----

// The archive mutated, packed or not, in two runs of rounds each: the four
// run side by side.
class mutated_archive_test : public archive_check_test,
                             public ::testing::WithParamInterface<int> {};

TEST_P(mutated_archive_test, whatever_the_check_passes_among_mutated_archives_loads_and_plays)
{
    std::vector<std::string> objects = catalogue(21);
    objects[14] = packed_object("FILE", list({bitmap_object(), object("DATA", "abc")}));
    objects[20] = packed_object("BMP ", bitmap(4, 3, 24));
    const bool packed = GetParam() % 2 == 1;
    const std::string start = packed ? packed_archive(objects) : archive(objects);
    const uint32_t seed = test_seed(12345 + GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed));
    lcg random{seed};
    int passed = 0;
    {
        for (int round = 0; round < 750; round++) {
            std::string bytes = start;
            const int changes = 1 + static_cast<int>(random.next() % 4);
            for (int i = 0; i < changes; i++) {
                const size_t at = random.next() % bytes.size();
                switch (random.next() % 4) {
                case 0:
                    bytes[at] = static_cast<char>(random.next());
                    break;
                case 1:
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random.next() % 8)));
                    break;
                case 2:
                    bytes.erase(at, 1 + random.next() % 8);
                    break;
                default:
                    bytes.insert(
                        at, std::string(1 + random.next() % 8, static_cast<char>(random.next())));
                    break;
                }
                if (bytes.empty())
                    bytes = start;
            }
            SCOPED_TRACE(round);
            if (check(bytes).empty()) {
                ASSERT_TRUE(load_passed_archive());
                play_briefly();
                passed++;
            }
        }
    }
    EXPECT_GT(passed, 0);   // some mutations leave a playable archive: the play above ran
}

INSTANTIATE_TEST_SUITE_P(archive_check, mutated_archive_test, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int> &param) {
                             return std::string(param.param % 2 == 1 ? "packed_" : "plain_") +
                                    std::to_string(param.param / 2 + 1);
                         });

}   // namespace
