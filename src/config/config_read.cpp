// SPDX-License-Identifier: MIT
// config_read.cpp: reading one config.ini, a small regular file, without waiting on anything else.
#include "config/config_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// What a file that is not a regular file is, for the message.
static std::string not_a_file(mode_t mode)
{
    const char *kind = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a regular file";
    return std::string("cannot be read: it is ") + kind + ", not a file";
}

static const char too_large[] = "is larger than the 64 KB a config.ini may have";

static config_read_result passed_over(std::string *problem, const std::string &why)
{
    *problem = why;
    return config_passed_over;
}

config_read_result read_config_file(const std::string &path, std::string *text,
                                    std::string *problem)
{
    // Looked at before it is opened: opening a named pipe waits for a
    // writer, and opening a device may do something.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return config_absent;
        return passed_over(problem, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return passed_over(problem, not_a_file(st.st_mode));
    if (st.st_size > config_size_limit)
        return passed_over(problem, too_large);

    // O_NONBLOCK keeps even a pipe put in its place since from waiting.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return config_absent;
        return passed_over(problem, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return passed_over(problem, not_a_file(st.st_mode));
    }

    // One byte past the limit tells a file that grew since from one that did not.
    std::string bytes(config_size_limit + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string why = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return passed_over(problem, why);
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    close(fd);
    if (got > config_size_limit)
        return passed_over(problem, too_large);
    bytes.resize(got);
    *text = std::move(bytes);
    return config_read;
}
