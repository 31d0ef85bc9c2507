// SPDX-License-Identifier: MIT
// i_file_read.cpp: a file looked at before it is opened, opened without blocking, read whole into a string or into sealed memory.
#include "platform/i_file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

file_kind kind_of(mode_t mode)
{
    return S_ISDIR(mode)                    ? kind_folder
           : S_ISFIFO(mode)                 ? kind_named_pipe
           : S_ISSOCK(mode)                 ? kind_socket
           : S_ISCHR(mode) || S_ISBLK(mode) ? kind_device
                                            : kind_other;
}

void note(file_reading *r, file_outcome outcome, int error)
{
    r->outcome = outcome;
    r->error = error;
}

int refuse(file_reading *r, int error)
{
    note(r, error == ENOENT || error == ENOTDIR ? file_absent : file_failed, error);
    return -1;
}

int refuse_kind(file_reading *r, mode_t mode)
{
    r->outcome = file_not_regular;
    r->kind = kind_of(mode);
    return -1;
}

// The regular file at path opened for reading, or -1 and *r says why not.
// Looked at before it is opened: opening a named pipe waits for a writer,
// and opening a device may do something; O_NONBLOCK keeps even a pipe put
// in its place since from waiting.
int open_regular(const std::string &path, unsigned long long most_bytes, file_reading *r)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return refuse(r, errno);
    if (!S_ISREG(status.st_mode))
        return refuse_kind(r, status.st_mode);
    if (static_cast<unsigned long long>(status.st_size) > most_bytes) {
        r->outcome = file_too_large;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return refuse(r, errno);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        ::close(fd);
        return S_ISREG(status.st_mode) ? refuse(r, error) : refuse_kind(r, status.st_mode);
    }
    return fd;
}

// Reads fd to its end, handing each piece to put, and stops once more than
// most_bytes came (file_too_large), a read fails (file_failed), or put
// says no (put sets the outcome then).  The bytes read, in all.
template <typename Put>
unsigned long long read_to_end(int fd, unsigned long long most_bytes, file_reading *r, Put put)
{
    // On the heap: the game runs within a small stack (ulimit -s).
    std::vector<char> buffer(1 << 16);
    unsigned long long total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            note(r, file_failed, errno);
            return total;
        }
        if (got == 0)
            return total;
        total += static_cast<unsigned long long>(got);
        if (total > most_bytes) {
            r->outcome = file_too_large;
            return total;
        }
        if (!put(buffer.data(), static_cast<size_t>(got)))
            return total;
    }
}

// The file read into a string: to its end within most_bytes, or only its
// first `first` bytes.
file_reading read_file(const std::string &path, unsigned long long most_bytes, size_t first)
{
    file_reading r;
    const int fd = open_regular(path, most_bytes, &r);
    if (fd < 0)
        return r;
    read_to_end(fd, most_bytes, &r, [&](const char *piece, size_t size) {
        r.bytes.append(piece, size);
        return r.bytes.size() < first;
    });
    ::close(fd);
    if (r.outcome != file_read)
        r.bytes.clear();
    else if (r.bytes.size() > first)
        r.bytes.resize(first);
    return r;
}

}   // namespace

bool i_path_taken(const std::string &path, bool links_as_themselves)
{
    struct stat status;
    const int looked =
        links_as_themselves ? ::lstat(path.c_str(), &status) : ::stat(path.c_str(), &status);
    return looked == 0 || (errno != ENOENT && errno != ENOTDIR);
}

file_reading i_read_small_file(const std::string &path, size_t most_bytes)
{
    return read_file(path, most_bytes, std::string::npos);
}

file_reading i_read_file_start(const std::string &path, size_t count)
{
    return read_file(path, ~0ull, count);
}

i_sealed_file::~i_sealed_file()
{
    release();
}

std::string i_sealed_file::path() const
{
    return "/proc/self/fd/" + std::to_string(fd_);
}

void i_sealed_file::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    byte_count_ = 0;
}

file_reading i_sealed_file::seal(const std::string &file_path, unsigned long long most_bytes)
{
    release();
    file_reading r;
    const int file = open_regular(file_path, most_bytes, &r);
    if (file < 0)
        return r;
    const size_t slash = file_path.rfind('/');
    const int memory =
        memfd_create(file_path.c_str() + (slash == std::string::npos ? 0 : slash + 1),
                     MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0) {
        note(&r, file_memory_failed, errno);
        ::close(file);
        return r;
    }
    // To the end, which may lie past the size the file had when it was
    // looked at, should it grow.
    byte_count_ = read_to_end(file, most_bytes, &r, [&](const char *piece, size_t piece_size) {
        for (size_t put = 0; put < piece_size;) {
            const ssize_t n = ::write(memory, piece + put, piece_size - put);
            if (n < 0 && errno != EINTR) {
                note(&r, file_memory_failed, errno);
                return false;
            }
            put += n > 0 ? static_cast<size_t>(n) : 0;
        }
        return true;
    });
    ::close(file);
    if (r.outcome == file_read && byte_count_ > 0 &&
        fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        note(&r, file_seal_failed, errno);
    if (r.outcome != file_read || byte_count_ == 0) {
        ::close(memory);
        return r;
    }
    fd_ = memory;
    // The library opens the bytes by name; without /proc it cannot.
    const int probe = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) {
        note(&r, file_unnamed, errno);
        release();
        return r;
    }
    ::close(probe);
    return r;
}
