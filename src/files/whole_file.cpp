// SPDX-License-Identifier: MIT
// whole_file.cpp: writing to a temporary file beside the target, then fsync and rename.
#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

whole_file::~whole_file()
{
    discard();
}

std::string whole_file::open(const std::string &path)
{
    discard();
    error_.clear();
    path_ = path;

    // Only a regular file is replaced: renaming over a device or a folder
    // would do harm or fail only at the end.
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";

    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return std::string("cannot create a file beside it: ") + std::strerror(errno);
    temporary_path_ = name.data();

    // mkstemp makes the file for its owner alone; a recording is an
    // ordinary file, readable as the umask allows.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    file_ = ::fdopen(fd, "w");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary_path_.c_str());
        temporary_path_.clear();
        return std::string("cannot write it: ") + std::strerror(error);
    }
    return "";
}

void whole_file::fail(const char *what)
{
    if (error_.empty())
        error_ = std::string(what) + std::strerror(errno);
}

bool whole_file::write(const std::string &bytes)
{
    if (!file_ || !error_.empty())
        return false;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0) {
        fail("");
        return false;
    }
    return true;
}

std::string whole_file::commit()
{
    if (!file_)
        return error_.empty() ? "it was never opened" : error_;
    if (error_.empty() && std::fflush(file_) != 0)
        fail("");
    if (error_.empty() && ::fsync(fileno(file_)) != 0)
        fail("");
    if (std::fclose(file_) != 0)
        fail("");
    file_ = nullptr;
    if (error_.empty() && ::rename(temporary_path_.c_str(), path_.c_str()) != 0)
        fail("cannot rename the temporary file to it: ");
    if (!error_.empty()) {
        ::unlink(temporary_path_.c_str());
        temporary_path_.clear();
        return error_;
    }
    temporary_path_.clear();

    // The rename lasts through a crash once the folder itself is synced.
    std::string folder = path_;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return "";
}

void whole_file::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_path_.empty()) {
        ::unlink(temporary_path_.c_str());
        temporary_path_.clear();
    }
}
