// SPDX-License-Identifier: MIT
// i_file_read.h: the platform edge for reading files by name: what lies there, a small regular file read whole, a file sealed into memory; none waits on a pipe or a device.
#pragma once

#include <string>

// Whether anything is at path, as far as the system tells: false only when
// the name leads nowhere (no such file, or a file where a folder should be
// on the way); a path that cannot be looked at counts as taken.  A link
// counts as what it leads to, or with links_as_themselves as the link
// itself, so a dangling one takes its name too.
bool i_path_taken(const std::string &path, bool links_as_themselves = false);

enum file_outcome {
    file_read,          // the bytes are there
    file_absent,        // nothing by that name: error is ENOENT, or ENOTDIR for a file on the way
    file_not_regular,   // something else than a regular file: kind says what
    file_too_large,     // more bytes than the bound
    file_failed,        // it could not be looked at or read: error says why
    // Only in sealing, after the file was read:
    file_memory_failed,   // no memory file could take the bytes: error says why
    file_seal_failed,     // the memory file could not be sealed: error says why
    file_unnamed,         // the memory file has no name the library could open it by (no /proc)
};

enum file_kind { kind_folder, kind_named_pipe, kind_socket, kind_device, kind_other };

// What reading a file found.
struct file_reading {
    file_outcome outcome = file_read;
    file_kind kind = kind_other;   // for file_not_regular
    int error = 0;                 // the system's error number, where it gave one
    std::string bytes;             // for file_read
};

// The file at path, read whole when it is a regular file of at most
// most_bytes.  It is looked at before it is opened, and opened without
// blocking, so a named pipe, a device or a socket in its place (even one
// put there in between) is never waited on or opened.
file_reading i_read_small_file(const std::string &path, size_t most_bytes);

// The first count bytes (fewer when the file is shorter) of the file at
// path when it is a regular file of any size, by the same rules.
file_reading i_read_file_start(const std::string &path, size_t count);

// A file's bytes copied once into sealed memory: nothing can change them
// after, so what one process judged is what another part of the game uses.
class i_sealed_file {
public:
    i_sealed_file() = default;
    i_sealed_file(const i_sealed_file &) = delete;
    i_sealed_file &operator=(const i_sealed_file &) = delete;
    ~i_sealed_file();

    // Lets go of what it held, then reads the file at path as
    // i_read_small_file does into a new memory file and seals it (the
    // reading's bytes stay empty).  The memory file counts against the
    // file-size limit (ulimit -f): a write refused by it is
    // file_memory_failed with EFBIG.  An empty file is read (byte_count() 0) but
    // not sealed.
    file_reading seal(const std::string &file_path, unsigned long long most_bytes);
    // Whether sealed bytes are held; how many were read.
    bool held() const
    {
        return fd_ >= 0;
    }
    unsigned long long byte_count() const
    {
        return byte_count_;
    }
    // The name the library opens the bytes by.
    std::string path() const;
    void release();

private:
    int fd_ = -1;
    unsigned long long byte_count_ = 0;
};
