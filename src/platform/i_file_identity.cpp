// SPDX-License-Identifier: MIT
// i_file_identity.cpp: stat and lstat as a file's identity, realpath.
#include "platform/i_file_identity.h"

#include <sys/stat.h>

#include <cstdlib>

bool is_same_file(const file_identity &a, const file_identity &b)
{
    return a.device == b.device && a.inode == b.inode;
}

bool i_identity_of(const std::string &path, file_identity *out, bool links_as_themselves)
{
    struct stat status;
    if ((links_as_themselves ? ::lstat(path.c_str(), &status) : ::stat(path.c_str(), &status)) != 0)
        return false;
    out->device = status.st_dev;
    out->inode = status.st_ino;
    out->size = static_cast<unsigned long long>(status.st_size);
    out->modified_ns = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
    out->changed_ns = status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec;
    return true;
}

std::string i_resolved_path(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return "";
    const std::string text = resolved;
    std::free(resolved);
    return text;
}
