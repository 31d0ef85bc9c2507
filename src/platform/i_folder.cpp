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

i_file_lock::outcome i_file_lock::take(const std::string &path, int patience_ms)
{
    // Read-only is enough for flock, and serves a lock file that is not ours to write.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return lock_cannot_open;
    }
    const long long give_up_ms = i_clock_ms() + patience_ms;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return lock_taken;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            error_ = std::strerror(errno);
            return lock_refused;
        }
        if (i_clock_ms() >= give_up_ms)
            return lock_held_elsewhere;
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
