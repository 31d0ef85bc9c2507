// SPDX-License-Identifier: MIT
// archive_check.cpp: the image archive read once into sealed memory, tried by the library in a child process, then loaded.
// Over 400 lines: the read, the child's trial under its limits and the verdict are one check, each
// step guarding the next, kept together.
#include "archive/archive_check.h"

#include <allegro.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "archive/archive_contents.h"
#include "game/base/images.h"

namespace {

// The game's own archive is about 100 KB, loads in a millisecond and takes
// well under a megabyte; a trial load that passes these bounds is refused.
const off_t max_file_bytes = 64 << 20;      // read into memory before anything else
const rlim_t max_load_bytes = 256u << 20;   // address space the trial load may add
// Work is bounded by the trial's own CPU time, so that a busy machine does
// not turn a slow but honest load into a refusal.  A trial that stops working
// without ending (a loader deadlocked on its own heap) is ended once it has
// had no CPU for a while; the clock's own bound is the last resort.
const long max_load_cpu_millis = 1000;
const long stalled_millis = 500;               // no CPU at all for this long, after...
const long stall_judged_after_millis = 1000;   // ...this long, is a hang
const long max_load_wall_millis = 10000;
// The parent looks at the child this often; a longer gap between two looks
// is the game itself stopped, and counts as this much.
const int look_every_millis = 20;
const long longest_look_millis = 100;

// The archive's bytes, sealed: nothing can change them between the trial
// load and the real one.  -1 until check_archive has read them.
int archive_fd = -1;

std::string archive_bytes_path()
{
    return "/proc/self/fd/" + std::to_string(archive_fd);
}

// What to say when the file cannot be opened (start-up has found it there,
// so a missing one went away in between).
std::string describe_open_failure(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return "not found";
    return std::string("cannot be read: ") + std::strerror(error);
}

std::string megabytes(unsigned long long bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// The file-size limit, named when a write ran into it (the memory file
// counts as a file).
std::string file_size_limit_words(int error)
{
    struct rlimit limit;
    if (error != EFBIG || getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return "";
    return " (the file-size limit, ulimit -f, is " + std::to_string(limit.rlim_cur) + " bytes)";
}

// Copies the file at path into a new sealed memory file.  Returns "" and
// sets archive_fd, or what is wrong.
std::string read_archive_bytes(const char *path)
{
    // Non-blocking, so that a named pipe in the archive's place is refused
    // below instead of waiting for a writer.
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return describe_open_failure(errno);
    struct stat st;
    std::string problem;
    if (fstat(file, &st) != 0)
        problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        problem = "is a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        problem = "is not a regular file";
    else if (st.st_size > max_file_bytes)
        problem = "is too large to be the game's archive (over " + megabytes(max_file_bytes) + ")";
    if (!problem.empty()) {
        close(file);
        return problem;
    }

    const int bytes = memfd_create("images.dat", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (bytes < 0) {
        const int error = errno;
        close(file);
        return std::string("cannot be read into memory: ") + std::strerror(error);
    }
    // To the end, which may lie past the size fstat saw if the file grows.
    off_t total = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (got == 0)
            break;
        total += got;
        if (total > max_file_bytes) {
            problem =
                "is too large to be the game's archive (over " + megabytes(max_file_bytes) + ")";
            break;
        }
        for (ssize_t put = 0; put < got && problem.empty();) {
            const ssize_t n = write(bytes, buffer + put, static_cast<size_t>(got - put));
            if (n < 0 && errno != EINTR)
                problem = std::string("cannot be read into memory: ") + std::strerror(errno) +
                          file_size_limit_words(errno);
            put += n > 0 ? n : 0;
        }
        if (!problem.empty())
            break;
    }
    close(file);
    if (problem.empty() && total == 0)
        problem = "is empty";
    if (problem.empty() &&
        fcntl(bytes, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        problem = std::string("cannot be sealed in memory: ") + std::strerror(errno);
    if (!problem.empty()) {
        close(bytes);
        return problem;
    }
    archive_fd = bytes;
    // The library opens the bytes by name; without /proc it cannot.
    const int probe = open(archive_bytes_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return std::string("cannot be handed to the library (is /proc mounted?): ") +
               std::strerror(errno);
    close(probe);
    return "";
}

// Whether the trial runs under the player's own limit on address space
// (ulimit -v), lower than the check's bound; set before the fork.
bool player_limit_binds = false;

// What a trial load that failed or crashed means: the loader fails on a
// damaged file, and once an allocation fails it frees its list twice, so
// running out of memory under the bound ends in a crash too.
std::string failed_load(const std::string &how)
{
    const std::string room = player_limit_binds
                                 ? "more address space than the limit (ulimit -v) leaves"
                                 : "more than " + megabytes(max_load_bytes);
    return "is damaged, or needs " + room + " to load: the library's loader " + how;
}

// The address space the trial load took at its peak, which the real load
// may need as well; 0 until a trial passed.  The real load's heap lies
// otherwise than the trial's, so some room is kept beside it.
unsigned long long load_needs_bytes = 0;
const unsigned long long allocator_slack_bytes = 8u << 20;

// The child's verdict: '+' and the bytes of address space the load took at
// its peak when the game can play the archive, else '-' and what is wrong.
// Written once; the pipe's end tells the parent the child is done.
int verdict_fd = -1;

void write_verdict(const std::string &problem, unsigned long long needed = 0)
{
    const std::string verdict = problem.empty() ? "+" + std::to_string(needed) : "-" + problem;
    // Should the write fail, the parent reads no verdict and refuses the archive.
    const ssize_t written = write(verdict_fd, verdict.data(), verdict.size());
    (void)written;
}

// A field of /proc/self/status in bytes ("VmSize", "VmPeak"), or 0.
rlim_t status_bytes(const char *field)
{
    unsigned long long kilobytes = 0;
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                if (std::sscanf(line + length + 1, "%llu", &kilobytes) != 1)
                    kilobytes = 0;
                break;
            }
        std::fclose(status);
    }
    return static_cast<rlim_t>(kilobytes) * 1024;
}

// The address space the process holds now, in bytes.
rlim_t address_space_now()
{
    return status_bytes("VmSize");
}

// The child: loads the archive once as the game will, under the memory
// bound, and says what it found.  Never returns, and runs none of the
// parent's exit handlers.
[[noreturn]] void judge_in_child(int verdict_out)
{
    verdict_fd = verdict_out;
    // Gone with the parent; silent, since a crash report from the C library
    // or a sanitizer is not for the player; no core file in the game's folder.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    const struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (int s = 1; s < NSIG; s++)
        std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // Start-up runs the check before it starts the library; tests run it
    // with the library started.
    if (!system_driver && install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) {
        write_verdict("cannot be checked: the library does not start");
        _exit(0);
    }
    set_color_depth(16);
    const std::string path = archive_bytes_path();

    // The bound on the trial, never above the limit the game itself runs
    // under: what passes the trial, the game can load.
    const rlim_t before = address_space_now();
    struct rlimit memory;
    getrlimit(RLIMIT_AS, &memory);
    memory.rlim_cur = std::min(memory.rlim_cur, before + max_load_bytes);
    setrlimit(RLIMIT_AS, &memory);

    const std::string cut = check_framing(path.c_str());
    if (!cut.empty()) {
        write_verdict(cut);
        _exit(0);
    }
    // The loader stops at the first object after which errno is set.
    errno = 0;
    DATAFILE *data = load_datafile(path.c_str());
    if (!data) {
        write_verdict(failed_load("cannot load it"));
    } else {
        // The fork began the child's peak afresh.
        const rlim_t peak = status_bytes("VmPeak");
        write_verdict(judge_entries(data), peak > before ? peak - before : 0);
    }
    _exit(0);
}

long millis_since(const timespec &start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// CPU time the child has used, or -1 once it cannot be read.
long cpu_millis_of(clockid_t clock)
{
    timespec used;
    if (clock_gettime(clock, &used) != 0)
        return -1;
    return used.tv_sec * 1000 + used.tv_nsec / 1000000;
}

// Runs the trial load and turns what became of the child into a verdict.
std::string judge_archive()
{
    struct rlimit memory;
    player_limit_binds = getrlimit(RLIMIT_AS, &memory) == 0 && memory.rlim_cur != RLIM_INFINITY &&
                         memory.rlim_cur < address_space_now() + max_load_bytes;
    int verdict_pipe[2];
    if (pipe2(verdict_pipe, O_CLOEXEC) != 0)
        return std::string("cannot be checked: ") + std::strerror(errno);
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(verdict_pipe[0]);
        close(verdict_pipe[1]);
        return std::string("cannot be checked: ") + std::strerror(error);
    }
    if (child == 0) {
        close(verdict_pipe[0]);
        judge_in_child(verdict_pipe[1]);
    }
    close(verdict_pipe[1]);

    // The verdict, until the child's end closes the pipe or time runs out.
    // Time counts only while the game runs: a stop of the process (SIGSTOP,
    // Ctrl-Z, a debugger) counts as one look, so that an honest archive is
    // not refused for the time the game stood still; and what the pipe holds
    // is read before any time is judged.
    std::string verdict;
    bool finished = false;
    bool worked_too_long = false;
    clockid_t child_cpu;
    const bool cpu_known = clock_getcpuclockid(child, &child_cpu) == 0;
    long cpu_seen = 0, cpu_seen_at = 0;
    long now = 0;   // milliseconds the check has run
    timespec last;
    clock_gettime(CLOCK_MONOTONIC, &last);
    for (;;) {
        struct pollfd wait_for = {verdict_pipe[0], POLLIN, 0};
        const int ready = poll(&wait_for, 1, look_every_millis);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            char chunk[256];
            const ssize_t got = read(verdict_pipe[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            finished = got == 0;
            if (got <= 0)
                break;
            verdict.append(chunk, static_cast<size_t>(got));
            continue;
        }
        now += std::min(millis_since(last), longest_look_millis);
        clock_gettime(CLOCK_MONOTONIC, &last);
        // Without the child's CPU clock the time run stands in for it.
        const long cpu = cpu_known ? cpu_millis_of(child_cpu) : now;
        if (cpu > cpu_seen) {
            cpu_seen = cpu;
            cpu_seen_at = now;
        }
        if (cpu > max_load_cpu_millis) {
            worked_too_long = true;
            break;
        }
        const bool stalled =
            now >= stall_judged_after_millis && now - cpu_seen_at >= stalled_millis;
        if (stalled || now >= max_load_wall_millis)
            break;
    }
    close(verdict_pipe[0]);
    const bool overran = !finished;
    if (overran)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (overran && worked_too_long)
        return "takes the library more than " + std::to_string(max_load_cpu_millis / 1000) +
               " s to load; it is damaged, or far larger than the game's archive";
    if (overran)
        return "the library's loader hangs on it; it is damaged";
    if (WIFSIGNALED(status))
        return failed_load(std::string("crashed on it (") + strsignal(WTERMSIG(status)) + ")");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || verdict.empty())
        return failed_load("failed on it");
    if (verdict[0] == '+') {
        load_needs_bytes = std::strtoull(verdict.c_str() + 1, nullptr, 10);
        return "";
    }
    return verdict.substr(1);
}

}   // namespace

std::string check_archive(const char *path)
{
    if (archive_fd >= 0)
        close(archive_fd);
    archive_fd = -1;
    std::string problem = read_archive_bytes(path);
    if (problem.empty())
        problem = judge_archive();
    if (!problem.empty() && archive_fd >= 0) {
        close(archive_fd);
        archive_fd = -1;
    }
    return problem;
}

DATAFILE *load_checked_archive(std::string *problem)
{
    std::string why;
    DATAFILE *data = nullptr;
    struct rlimit memory;
    if (archive_fd < 0) {
        why = "it was never checked";
    } else if (getrlimit(RLIMIT_AS, &memory) == 0 && memory.rlim_cur != RLIM_INFINITY &&
               address_space_now() + load_needs_bytes + allocator_slack_bytes > memory.rlim_cur) {
        // The loader frees its list twice when an allocation fails: a load
        // that would not fit is not begun.
        why = "needs " + megabytes(load_needs_bytes) +
              " of address space to load, more than the limit (ulimit -v) leaves";
    } else {
        // As in the trial: a stale errno would stop the loader after one object.
        errno = 0;
        data = load_datafile(archive_bytes_path().c_str());
        if (!data)
            why = "the library could not load it";
    }
    if (archive_fd >= 0)
        close(archive_fd);
    archive_fd = -1;
    if (problem)
        *problem = why;
    return data;
}
