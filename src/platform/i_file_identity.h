// SPDX-License-Identifier: MIT
// i_file_identity.h: the platform edge for telling files apart: a file's device, inode, size and times, and a path with its links resolved.
#pragma once

#include <string>

// A file as the system knows it: the same file, by whatever name, link or
// mount it is reached, has the same device and inode; its size and times
// change when it is written.
struct file_identity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified_ns = 0;   // the modification time, in nanoseconds since the epoch
    long long changed_ns = 0;    // the status change time, which no program can set back
};

// Whether the two are one file (the same device and inode).
bool is_same_file(const file_identity &a, const file_identity &b);

// What is at path, links followed (or with links_as_themselves the link
// itself).  False when nothing there can be looked at.
bool i_identity_of(const std::string &path, file_identity *out, bool links_as_themselves = false);

// The absolute path with every link, "." and ".." resolved; "" when some
// part of it is not there.
std::string i_resolved_path(const std::string &path);
