// SPDX-License-Identifier: MIT
// config_merge.h: config.ini's lines read as the library reads them, and several files merged key by key.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// One key of a configuration file.  section is the name between the
// brackets, "" for the keys before the first section; file is where the
// key was read, for messages.
struct config_entry {
    std::string section, name, value, file;
};

// One file's sections (in their order, as written) and keys.
struct config_contents {
    std::vector<std::string> sections;
    std::vector<config_entry> entries;
};

// Reads text by the library's rules: a line ends at CR, LF, CR LF or LF CR
// and at a NUL; "[name]" begins a section; "name = value" is a key, the
// name running up to a space, "=" or "#", the value to the line's end
// without the spaces around it; any other line is a comment or blank.
// Names are matched without regard to case.  On the game's own keys
// ([graphics] fullscreen and scale) a "#" and what follows it is a comment
// and is taken off.  Keys the library could never be asked for (in a
// section "[]" or "[#...]", or with bytes that are not whole UTF-8
// characters) are left out, so that the merged text reads back the same.
config_contents read_config_contents(const std::string &text, const std::string &file);

// Whether contents has the section, named in any case.
bool has_config_section(const config_contents &contents, const std::string &section);

// Files merged key by key: the keys of the files added first win.  A key
// with an empty value counts as not given, so a later file's value stands.
class merged_config {
public:
    void add(const std::vector<config_entry> &entries);
    // The key as merged, or nullptr.
    const config_entry *find(const std::string &section, const std::string &name) const;
    // One configuration text for the library: the keys without a section
    // first, then each section once, its keys in the order they were added.
    std::string text() const;

private:
    std::vector<config_entry> entries_;
    std::unordered_map<std::string, size_t> index_;   // by section and name in lower case
};
