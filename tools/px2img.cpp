// SPDX-License-Identifier: MIT
// px2img.cpp: build-time tool: turns a text pixel-art picture into a BMP, PNG or XPM file.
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
// The output's extension picks the format.  A BMP (24 bits, for the dat tool)
// keeps the mask colour as it is, since the library masks it itself; a PNG
// (RGBA, through libpng) and an XPM (for the window icon) make it transparent.
// --scale N repeats every pixel N x N times, so one small drawing gives the
// larger icon sizes without blurring.
//
// usage: px2img [--scale N] palette.txt picture.px picture.{bmp,png,xpm}
#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    std::fprintf(stderr, "px2img: %s: %s\n", where.c_str(), what.c_str());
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

// The picture as colours, row by row, top to bottom.
struct picture {
    size_t w = 0, h = 0;
    std::vector<rgb> pixels;
    const rgb &at(size_t x, size_t y) const
    {
        return pixels[y * w + x];
    }
};

static bool is_mask(const rgb &c)
{
    return c.r == 0xff && c.g == 0x00 && c.b == 0xff;
}

static bool read_picture(const char *palette_path, const char *path, picture *out)
{
    std::map<char, rgb> shared, own;
    std::vector<std::string> rows;
    if (!read_picture_file(palette_path, &shared, nullptr))
        return false;
    if (!read_picture_file(path, &own, &rows))
        return false;
    if (rows.empty())
        return fail(path, "has no picture rows");

    out->w = rows[0].size();
    out->h = rows.size();
    for (size_t y = 0; y < out->h; y++) {
        if (rows[y].size() != out->w)
            return fail(path, "row " + std::to_string(y) + " is " + std::to_string(rows[y].size()) +
                                  " wide, the first row " + std::to_string(out->w));
        for (size_t x = 0; x < out->w; x++) {
            const char c = rows[y][x];
            if (own.count(c))
                out->pixels.push_back(own[c]);
            else if (shared.count(c))
                out->pixels.push_back(shared[c]);
            else
                return fail(path, std::string("colour '") + c + "' at (" + std::to_string(x) +
                                      ", " + std::to_string(y) + ") is in no palette");
        }
    }
    return true;
}

static picture scaled(const picture &p, size_t n)
{
    picture s;
    s.w = p.w * n;
    s.h = p.h * n;
    for (size_t y = 0; y < s.h; y++)
        for (size_t x = 0; x < s.w; x++)
            s.pixels.push_back(p.at(x / n, y / n));
    return s;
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

static bool write_file(const char *path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        return fail(path, "cannot be written");
    return true;
}

static bool write_bmp(const picture &p, const char *path)
{
    const size_t stride = (p.w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    put32(file, uint32_t(54 + stride * p.h));
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, uint32_t(p.w));
    put32(file, uint32_t(p.h));
    put16(file, 1);
    put16(file, 24);
    put32(file, 0);
    put32(file, uint32_t(stride * p.h));
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);

    // BMP rows run bottom to top, pixels blue, green, red.
    for (size_t y = p.h; y-- > 0;) {
        size_t written = 0;
        for (size_t x = 0; x < p.w; x++, written += 3) {
            file.push_back(p.at(x, y).b);
            file.push_back(p.at(x, y).g);
            file.push_back(p.at(x, y).r);
        }
        for (; written < stride; written++)
            file.push_back(0);
    }
    return write_file(path, std::string(file.begin(), file.end()));
}

static bool write_png(const picture &p, const char *path)
{
    std::vector<uint8_t> rgba;
    for (const rgb &c : p.pixels) {
        rgba.push_back(c.r);
        rgba.push_back(c.g);
        rgba.push_back(c.b);
        rgba.push_back(is_mask(c) ? 0 : 255);
    }
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i + 3] == 0)
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;   // no stray magenta at the edges when scaled

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.w);
    image.height = png_uint_32(p.h);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr))
        return fail(path, std::string("cannot be written: ") + image.message);
    return true;
}

// An XPM as C source with const strings; a character per colour, ' ' for the mask.
static bool write_xpm(const picture &p, const char *path)
{
    static const char symbols[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&";
    std::map<uint32_t, char> codes;
    for (const rgb &c : p.pixels) {
        if (is_mask(c))
            continue;
        const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        if (!codes.count(key)) {
            if (codes.size() >= sizeof symbols - 1)
                return fail(path, "more colours than an XPM of one character a pixel can name");
            codes[key] = symbols[codes.size()];
        }
    }

    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';

    std::string text = "/* XPM */\n/* SPDX-License-Identifier: MIT */\n";
    text += "static const char *" + name + "[] = {\n";
    text += "\"" + std::to_string(p.w) + " " + std::to_string(p.h) + " " +
            std::to_string(codes.size() + 1) + " 1\",\n";
    text += "\"  c None\",\n";
    for (const auto &code : codes) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%06x", unsigned(code.first));
        text += std::string("\"") + code.second + " c " + colour + "\",\n";
    }
    for (size_t y = 0; y < p.h; y++) {
        text += "\"";
        for (size_t x = 0; x < p.w; x++) {
            const rgb &c = p.at(x, y);
            text += is_mask(c) ? ' ' : codes[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b];
        }
        text += y + 1 < p.h ? "\",\n" : "\"\n";
    }
    text += "};\n";
    return write_file(path, text);
}

static bool ends_with(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int main(int argc, char **argv)
{
    size_t scale = 1;
    if (argc == 6 && std::strcmp(argv[1], "--scale") == 0) {
        scale = std::strtoul(argv[2], nullptr, 10);
        argc -= 2;
        argv += 2;
    }
    if (argc != 4 || scale < 1 || scale > 64) {
        std::fprintf(stderr,
                     "usage: px2img [--scale N] palette.txt picture.px picture.{bmp,png,xpm}\n");
        return 2;
    }

    picture p;
    if (!read_picture(argv[1], argv[2], &p))
        return 1;
    if (scale > 1)
        p = scaled(p, scale);

    const std::string out = argv[3];
    bool written;
    if (ends_with(out, ".bmp"))
        written = write_bmp(p, argv[3]);
    else if (ends_with(out, ".png"))
        written = write_png(p, argv[3]);
    else if (ends_with(out, ".xpm"))
        written = write_xpm(p, argv[3]);
    else
        written = fail(out, "is not a .bmp, .png or .xpm name");
    return written ? 0 : 1;
}
