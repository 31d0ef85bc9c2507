// SPDX-License-Identifier: MIT
// i_folder.cpp: mkdir along a path, an flock tried until a patience runs out, rename and unlink.
#include "platform/i_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/i_system.h"

std::string i_make_folders(const std::string &folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        struct stat status;
        if (::stat(part.c_str(), &status) != 0) {
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return part + ": cannot make the folder: " + std::strerror(errno);
        } else if (!S_ISDIR(status.st_mode)) {
            return part + ": not a folder";
        }
        if (slash == std::string::npos)
            return "";
    }
}

i_file_lock::~i_file_lock()
{
    if (fd_ >= 0)
        ::close(fd_);   // closing lets the lock go
}

namespace {

// What a file that is not a regular one is, for the lock's refusal.
const char *kind_words(mode_t mode)
{
    return S_ISFIFO(mode)                   ? "it is a named pipe, not a regular file"
           : S_ISSOCK(mode)                 ? "it is a socket, not a regular file"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "it is a device, not a regular file"
                                            : "it is not a regular file";
}

// Whether the open file is still the one at path, the path's own name (not
// what a link there leads to).
bool still_at(int fd, const std::string &path)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}   // namespace

i_file_lock::outcome i_file_lock::open_file(const std::string &path)
{
    // A named pipe would block the open until a writer came, and a link
    // (even a dangling one) would make or lock a file outside the folder.
    // Read-only is enough for flock, and serves a lock file that is not ours to write.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY,
                 0666);
    if (fd_ < 0) {
        error_ = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return lock_cannot_open;
    }
    struct stat status;
    const bool looked = ::fstat(fd_, &status) == 0;
    if (looked && S_ISREG(status.st_mode))
        return lock_taken;
    error_ = looked ? kind_words(status.st_mode) : std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return lock_cannot_open;
}

i_file_lock::outcome i_file_lock::take(const std::string &path, int patience_ms)
{
    const long long give_up_ms = i_clock_ms() + patience_ms;
    for (;;) {
        if (fd_ < 0 && open_file(path) != lock_taken)
            return lock_cannot_open;
        int error = 0;
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            if (error != EINTR && error != EWOULDBLOCK) {
                error_ = std::strerror(error);
                return lock_refused;
            }
        } else if (still_at(fd_, path)) {
            return lock_taken;
        } else {
            // Removed or replaced while this game waited: whoever holds the
            // file at the path now is the one to wait for.
            ::close(fd_);
            fd_ = -1;
        }
        if (i_clock_ms() >= give_up_ms) {
            if (error == EWOULDBLOCK)
                return lock_held_elsewhere;
            error_ = std::string(error == EINTR ? "interrupted" : "its file replaced") +
                     " again and again for " + std::to_string(patience_ms / 1000) + " s";
            return lock_refused;
        }
        if (error == EWOULDBLOCK)
            i_sleep_us(5000);
    }
}

std::string i_move_file(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? "" : std::strerror(errno);
}

void i_remove_file(const std::string &path)
{
    ::unlink(path.c_str());
}
