// SPDX-License-Identifier: MIT
// px2bmp.cpp: build-time tool: turns a text pixel-art picture into a 24-bit BMP file for the dat tool.
//
// A picture file holds an optional palette and the picture, one character a pixel:
//
//     # comments start with '#'
//     palette
//     k = #1a1c2c        (one character, '=', a colour)
//     picture
//     ..kk..
//     .kkkk.
//
// Characters not in the file's own palette are looked up in the shared palette
// file given first on the command line.  Every row must be as wide as the
// first.  '.' is usually the mask colour #ff00ff, where the background shows.
//
// usage: px2bmp palette.txt picture.px picture.bmp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct rgb {
    uint8_t r, g, b;
};

static bool fail(const std::string &where, const std::string &what)
{
    std::fprintf(stderr, "px2bmp: %s: %s\n", where.c_str(), what.c_str());
    return false;
}

static std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

static bool parse_colour(const std::string &text, rgb *out)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; i++) {
        char c = text[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= unsigned(c - 'A' + 10);
        else
            return false;
    }
    out->r = uint8_t(v >> 16);
    out->g = uint8_t(v >> 8);
    out->b = uint8_t(v);
    return true;
}

// Reads palette lines ("k = #rrggbb") and, when rows is not null, the picture.
static bool read_picture_file(const std::string &path, std::map<char, rgb> *palette,
                              std::vector<std::string> *rows)
{
    std::ifstream in(path);
    if (!in)
        return fail(path, "cannot be read");

    enum { in_palette, in_picture } section = in_palette;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        const std::string where = path + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = trim(line);
        if (section == in_palette) {
            if (t.empty() || t[0] == '#')
                continue;
            if (t == "palette")
                continue;
            if (t == "picture") {
                if (!rows)
                    return fail(where, "a palette file holds no picture");
                section = in_picture;
                continue;
            }
            const size_t eq = t.find('=');
            if (eq == std::string::npos)
                return fail(where, "expected 'c = #rrggbb'");
            const std::string key = trim(t.substr(0, eq));
            rgb colour;
            if (key.size() != 1 || !parse_colour(trim(t.substr(eq + 1)), &colour))
                return fail(where, "expected 'c = #rrggbb'");
            (*palette)[key[0]] = colour;
        } else {
            // In the picture only comment lines are skipped; a row is taken as it stands.
            if (!line.empty() && line[0] == '#')
                continue;
            if (t.empty())
                continue;
            rows->push_back(t);
        }
    }
    return true;
}

static void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

static void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: px2bmp palette.txt picture.px picture.bmp\n");
        return 2;
    }

    std::map<char, rgb> shared, own;
    std::vector<std::string> rows;
    if (!read_picture_file(argv[1], &shared, nullptr))
        return 1;
    if (!read_picture_file(argv[2], &own, &rows))
        return 1;
    if (rows.empty()) {
        fail(argv[2], "has no picture rows");
        return 1;
    }

    const size_t w = rows[0].size();
    const size_t h = rows.size();
    for (size_t y = 0; y < h; y++) {
        if (rows[y].size() != w) {
            fail(argv[2], "row " + std::to_string(y) + " is " + std::to_string(rows[y].size()) +
                              " wide, the first row " + std::to_string(w));
            return 1;
        }
    }

    const size_t stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    put32(file, uint32_t(54 + stride * h));
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, uint32_t(w));
    put32(file, uint32_t(h));
    put16(file, 1);
    put16(file, 24);
    put32(file, 0);
    put32(file, uint32_t(stride * h));
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);

    // BMP rows run bottom to top, pixels blue, green, red.
    for (size_t y = h; y-- > 0;) {
        size_t written = 0;
        for (size_t x = 0; x < w; x++) {
            const char c = rows[y][x];
            const rgb *colour = nullptr;
            if (own.count(c))
                colour = &own[c];
            else if (shared.count(c))
                colour = &shared[c];
            if (!colour) {
                fail(argv[2], std::string("colour '") + c + "' at (" + std::to_string(x) + ", " +
                                  std::to_string(y) + ") is in no palette");
                return 1;
            }
            file.push_back(colour->b);
            file.push_back(colour->g);
            file.push_back(colour->r);
            written += 3;
        }
        for (; written < stride; written++)
            file.push_back(0);
    }

    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    if (!out) {
        fail(argv[3], "cannot be written");
        return 1;
    }
    return 0;
}
