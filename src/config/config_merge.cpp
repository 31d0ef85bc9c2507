// SPDX-License-Identifier: MIT
// config_merge.cpp: the lines of config.ini by the library's rules, and files merged key by key into one text.
#include "config/config_merge.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/i_utf8.h"

namespace {

// The game's own keys, whose values take a trailing "# comment".
const struct {
    const char *section, *name;
} game_keys[] = {
    {"graphics", "fullscreen"},
    {"graphics", "scale"},
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool same_name(const std::string &a, const std::string &b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool is_game_key(const std::string &section, const std::string &name)
{
    for (const auto &k : game_keys)
        if (same_name(section, k.section) && same_name(name, k.name))
            return true;
    return false;
}

// Whether every byte above 127 is part of a well-formed UTF-8 character
// that the library reads as one character and not as a space.  Its reader
// takes a lead byte's width without looking at what follows (a line end
// included), makes ASCII of a stray continuation byte (0xa0 is a space,
// 0x80 a NUL) and of an overlong form, and splits a name at a Unicode space.
bool whole_characters(const std::string &s)
{
    size_t i = 0;
    while (i < s.size()) {
        uint32_t code = 0;
        const size_t width = decode_utf8(s, i, &code);
        const bool space = code == 0x1680 || (code >= 0x2000 && code <= 0x200a) || code == 0x2028 ||
                           code == 0x202f || code == 0x3000;
        if (width == 0 || space)
            return false;
        i += width;
    }
    return true;
}

// The library looks a section up by "[name]" in a buffer of 256 bytes,
// adding only the brackets the name lacks, and hands a name that begins
// with "#" to a table of its own.
bool section_reachable(const std::string &section)
{
    return !section.empty() && section[0] != '#' && section[0] != '[' && section.back() != ']' &&
           section.size() <= 253 && whole_characters(section);
}

std::string trimmed_end(std::string s)
{
    while (!s.empty() && is_space(s.back()))
        s.pop_back();
    return s;
}

// The line starting at pos, cut at a NUL; pos moves past its end.
std::string next_line(const std::string &text, size_t *pos)
{
    const size_t start = *pos;
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        end++;
    std::string line = text.substr(start, end - start);
    line.resize(std::strlen(line.c_str()));
    *pos = end;
    if (end < text.size()) {
        const char first = text[(*pos)++];
        if (*pos < text.size() && text[*pos] != first && (text[*pos] == '\r' || text[*pos] == '\n'))
            (*pos)++;
    }
    return line;
}

}   // namespace

config_contents read_config_contents(const std::string &text, const std::string &file)
{
    config_contents contents;
    std::string section;
    bool reachable = true;   // the keys before any section are
    size_t pos = 0;
    while (pos < text.size()) {
        const std::string line = next_line(text, &pos);
        size_t i = 0;
        while (i < line.size() && is_space(line[i]))
            i++;
        const size_t name_start = i;
        while (i < line.size() && !is_space(line[i]) && line[i] != '=' && line[i] != '#')
            i++;
        const std::string name = line.substr(name_start, i - name_start);
        if (name.empty())
            continue;   // a blank line or a comment
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
            section = name.substr(1, name.size() - 2);
            reachable = section_reachable(section);
            contents.sections.push_back(section);
            continue;
        }
        // A name that begins with "[" is a broken section line, asked for by nobody.
        if (!reachable || name[0] == '[' || !whole_characters(name))
            continue;
        while (i < line.size() && (is_space(line[i]) || line[i] == '='))
            i++;
        std::string value = line.substr(i);
        if (is_game_key(section, name))
            value = value.substr(0, value.find('#'));
        value = trimmed_end(value);
        if (!whole_characters(value))
            continue;
        contents.entries.push_back({section, name, value, file});
    }
    return contents;
}

bool has_config_section(const config_contents &contents, const std::string &section)
{
    return std::any_of(contents.sections.begin(), contents.sections.end(),
                       [&](const std::string &s) { return same_name(s, section); });
}

static std::string lower(const std::string &s)
{
    std::string l = s;
    for (char &c : l)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return l;
}

// Neither a section nor a name holds a line end.
static std::string key_of(const std::string &section, const std::string &name)
{
    return lower(section) + "\n" + lower(name);
}

void merged_config::add(const std::vector<config_entry> &entries)
{
    for (const config_entry &e : entries)
        if (!e.value.empty() && index_.emplace(key_of(e.section, e.name), entries_.size()).second)
            entries_.push_back(e);
}

const config_entry *merged_config::find(const std::string &section, const std::string &name) const
{
    const auto found = index_.find(key_of(section, name));
    return found == index_.end() ? nullptr : &entries_[found->second];
}

std::string merged_config::text() const
{
    // The sections in the order they first come, the keys without one first.
    std::vector<std::string> names{""};
    std::vector<std::vector<size_t>> keys(1);
    std::unordered_map<std::string, size_t> section_index{{"", 0}};
    for (size_t i = 0; i < entries_.size(); i++) {
        const auto placed = section_index.emplace(lower(entries_[i].section), names.size());
        if (placed.second) {
            names.push_back(entries_[i].section);
            keys.emplace_back();
        }
        keys[placed.first->second].push_back(i);
    }
    std::string text;
    for (size_t s = 0; s < names.size(); s++) {
        if (s > 0)
            text += "[" + names[s] + "]\n";
        for (const size_t i : keys[s])
            text += entries_[i].name + " = " + entries_[i].value + "\n";
    }
    return text;
}
