// SPDX-License-Identifier: MIT
// i_whole_file.cpp: an unnamed file in the target's folder (a named one where the filesystem refuses it), fsync, link or rename into place.
#include "platform/i_whole_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/i_file_commits.h"
#include "platform/i_file_identity.h"

namespace {

// The named temporary files open now, for i_remove_named_temporaries().
std::atomic<const char *> named_files[8];

void note_named(const char *path)
{
    for (auto &slot : named_files) {
        const char *none = nullptr;
        if (slot.compare_exchange_strong(none, path))
            return;
    }
}

void forget_named(const char *path)
{
    for (auto &slot : named_files) {
        const char *mine = path;
        if (slot.compare_exchange_strong(mine, nullptr))
            return;
    }
}

std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's umask, read without setting it where the system tells it.
mode_t current_umask()
{
    if (std::FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                std::fclose(status);
                return static_cast<mode_t>(mask);
            }
        std::fclose(status);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Why renaming onto the existing file `target` in `folder_fd` would be
// refused, or "".  The system's own rules for a rename that replaces a
// file: in a sticky folder only the owner of the file or of the folder (or
// root) may, and nobody replaces an immutable or append-only file, or a
// file in an append-only folder.
std::string replace_refusal(int folder_fd, const std::string &target, const struct stat &file)
{
    struct stat folder;
    if (::fstat(folder_fd, &folder) == 0 && (folder.st_mode & S_ISVTX)) {
        const uid_t me = ::geteuid();
        if (me != 0 && file.st_uid != me && folder.st_uid != me)
            return "it belongs to another user in a sticky folder, so it could not be replaced";
    }
    int flags = 0;
    if (::ioctl(folder_fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL))
        return "its folder is append-only, so it could not be replaced";
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        flags = 0;
        const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(fd);
        if (known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)))
            return "it is immutable or append-only, so it could not be replaced";
    }
    return "";
}

// A fresh name beside path: path, a dot and six random letters or digits.
std::string fresh_name(const std::string &path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (unsigned char &r : random)
            r = static_cast<unsigned char>(std::rand());
    std::string name = path + ".";
    for (unsigned char r : random)
        name += letters[r % (sizeof letters - 1)];
    return name;
}

std::string fd_path(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// What is at path itself (a link as the link) as a word that changes when
// the file is replaced or written: its device, inode and change time; ""
// for nothing.
std::string identity_word(const std::string &path)
{
    file_identity id;
    if (!i_identity_of(path, &id, true))
        return "";
    return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" +
           std::to_string(id.changed_ns);
}

}   // namespace

i_whole_file::~i_whole_file()
{
    discard();
}

void i_whole_file::forget_temporary()
{
    if (!temporary_path_.empty()) {
        forget_named(temporary_path_.c_str());
        temporary_path_.clear();
    }
}

std::string i_whole_file::open(const std::string &path)
{
    discard();
    error_.clear();
    kept_path_.clear();
    replaced_another_ = false;
    path_ = path;
    target_at_open_ = identity_word(path);

    // Only a regular file is replaced: renaming over a device or a folder
    // would do harm or fail only at the end.
    struct stat status;
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";

    folder_fd_ = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ < 0)
        return std::string("cannot create a file beside it: ") + std::strerror(errno);
    if (exists) {
        const std::string refusal = replace_refusal(folder_fd_, path, status);
        if (!refusal.empty()) {
            discard();
            return refusal;
        }
    }

    // The system applies the umask to an unnamed file as to any new one.
    int fd = ::openat(folder_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 && ::access(fd_path(fd).c_str(), F_OK) != 0) {
        // Without /proc it could not be linked into place at the end.
        ::close(fd);
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd < 0) {
        // EOPNOTSUPP: a filesystem without unnamed files; EISDIR: a kernel
        // that knows no O_TMPFILE.  Anything else is a real refusal.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            const int error = errno;
            discard();
            return std::string("cannot create a file beside it: ") + std::strerror(error);
        }
        std::vector<char> name(path.begin(), path.end());
        const char suffix[] = ".XXXXXX";
        name.insert(name.end(), suffix, suffix + sizeof suffix);
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            discard();
            return std::string("cannot create a file beside it: ") + std::strerror(error);
        }
        temporary_path_ = name.data();
        note_named(temporary_path_.c_str());
        // mkstemp makes the file for its owner alone; this is an ordinary
        // file, readable as the umask allows.
        ::fchmod(fd, 0666 & ~current_umask());
    }

    file_ = ::fdopen(fd, "w");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        discard();
        return std::string("cannot write it: ") + std::strerror(error);
    }
    return "";
}

void i_whole_file::fail(const char *what)
{
    if (error_.empty())
        error_ = std::string(what) + std::strerror(errno);
}

bool i_whole_file::write(const std::string &bytes)
{
    if (!file_ || !error_.empty())
        return false;
    const file_write_under_way writing;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0) {
        fail("");
        return false;
    }
    return true;
}

// Links the unnamed file under a fresh name beside the target.
bool i_whole_file::link_beside(std::string *name)
{
    const std::string from = fd_path(fileno(file_));
    for (int attempt = 0; attempt < 100; attempt++) {
        *name = fresh_name(path_);
        if (::linkat(AT_FDCWD, from.c_str(), folder_fd_, name_of(*name).c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The synced bytes under the target's name: "" or why not, with the name
// they are kept under when they are kept.
std::string i_whole_file::put_in_place()
{
    replaced_another_ = identity_word(path_) != target_at_open_;
    const std::string target = name_of(path_);
    std::string beside;
    if (temporary_path_.empty()) {
        // A new file is linked in at once, under its own name.
        const std::string from = fd_path(fileno(file_));
        if (::linkat(AT_FDCWD, from.c_str(), folder_fd_, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return "";
        // An older file there is replaced by a rename, which needs a name
        // to rename from.
        if (errno != EEXIST || !link_beside(&beside))
            return std::string("cannot put it in place: ") + std::strerror(errno);
    } else {
        beside = temporary_path_;
        forget_temporary();
    }
    if (::renameat(folder_fd_, name_of(beside).c_str(), folder_fd_, target.c_str()) == 0)
        return "";
    kept_path_ = beside;
    return std::string("cannot replace it: ") + std::strerror(errno) + "; it is kept as " + beside;
}

std::string i_whole_file::commit()
{
    if (!file_)
        return error_.empty() ? "it was never opened" : error_;
    const file_write_under_way writing;
    if (error_.empty() && std::fflush(file_) != 0)
        fail("");
    if (error_.empty() && ::fsync(fileno(file_)) != 0)
        fail("");
    if (error_.empty())
        error_ = put_in_place();
    std::fclose(file_);
    file_ = nullptr;
    if (error_.empty()) {
        // The new name lasts through a crash once the folder itself is synced.
        ::fsync(folder_fd_);
    } else if (!temporary_path_.empty()) {
        // Bytes that are not whole are not kept.
        ::unlink(temporary_path_.c_str());
    }
    forget_temporary();
    ::close(folder_fd_);
    folder_fd_ = -1;
    return error_;
}

void i_whole_file::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_path_.empty()) {
        ::unlink(temporary_path_.c_str());
        forget_temporary();
    }
    if (folder_fd_ >= 0) {
        ::close(folder_fd_);
        folder_fd_ = -1;
    }
}

std::string i_write_whole_file(const std::string &path, const std::string &bytes,
                               std::string *kept_as)
{
    i_whole_file file;
    const std::string problem = file.open(path);
    if (!problem.empty())
        return problem;
    // After a failed write the commit gives its error and leaves nothing.
    file.write(bytes);
    const std::string committed = file.commit();
    if (kept_as)
        *kept_as = file.kept_path();
    return committed;
}

void i_remove_named_temporaries()
{
    for (auto &slot : named_files)
        if (const char *path = slot.exchange(nullptr))
            ::unlink(path);
}
