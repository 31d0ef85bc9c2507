// SPDX-License-Identifier: MIT
// config_read.h: one config.ini read whole, only when it is a small regular file.
#pragma once

#include <string>
#include <string_view>

// A config.ini holds a few lines; anything larger is not one.
enum { config_size_limit = 64 * 1024 };

enum config_read_result { config_absent, config_read, config_passed_over };

// Reads the file at path into *text when it is a regular file of at most
// config_size_limit bytes.  config_absent when nothing is there (a dangling
// link included); config_passed_over when something is there that is not
// read, and *problem then ends the sentence "passing over PATH, which ..."
// ("cannot be read: Permission denied").  A named pipe, a device or a
// socket is never opened, so none of them can hold start-up up.
config_read_result read_config_file(const std::string &path, std::string *text,
                                    std::string *problem);

// text as the library's reader takes it byte for byte: a NUL byte, which
// would end its line there, and a byte outside well-formed UTF-8, which
// would take the bytes after it into one character (the newline and the
// next line too), each become its \xNN.  A value that held one is then a
// bad value, named as any other.
std::string readable_config_text(std::string_view text);
