// SPDX-License-Identifier: MIT
// i_child_trial.cpp: a fork, the child's silence and its bound on address space, its verdict through a pipe, its processor time watched.
// A process and not a thread: a judge that crashes, runs away or runs out of memory (the library's
// loader trusts every count it reads) takes only the child with it.
#include "platform/i_child_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/i_limits.h"
#include "platform/i_system.h"

namespace {

// The parent looks at the child this often; a longer gap between two looks
// is the game itself stopped, and counts as this much.
const int look_every_ms = 20;
const long longest_look_ms = 100;

// The child: says its verdict on verdict_fd as the bytes judging added at
// its peak, a space and the words.  The pipe's end tells the parent it is done.
[[noreturn]] void run_in_child(int verdict_fd, std::string (*prepare)(), std::string (*judge)(),
                               unsigned long long address_space_bytes)
{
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

    std::string verdict = prepare();
    unsigned long long added = 0;
    if (verdict.empty()) {
        const unsigned long long before = i_address_space_now();
        struct rlimit memory;
        getrlimit(RLIMIT_AS, &memory);
        memory.rlim_cur = std::min<rlim_t>(memory.rlim_cur, before + address_space_bytes);
        setrlimit(RLIMIT_AS, &memory);
        verdict = judge();
        const unsigned long long peak = i_address_space_peak();
        added = peak > before ? peak - before : 0;
    }
    const std::string said = std::to_string(added) + " " + verdict;
    // Should the write fail, the parent reads no verdict: the trial failed.
    const ssize_t written = write(verdict_fd, said.data(), said.size());
    (void)written;
    _exit(0);
}

// Processor time the child has used, or -1 once it cannot be read.
long cpu_ms_of(clockid_t clock)
{
    timespec used;
    if (clock_gettime(clock, &used) != 0)
        return -1;
    return used.tv_sec * 1000 + used.tv_nsec / 1000000;
}

// Whether the child waits for nothing but a processor: a busy machine may
// give it none for a long while, and that is no hang.  A child deadlocked on
// its own heap sleeps.  Read from /proc/PID/stat, whose state follows the
// name in parentheses (which may hold anything, parentheses too).
bool runnable(pid_t child)
{
    const std::string path = "/proc/" + std::to_string(child) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return false;
    const std::string stat(text, static_cast<size_t>(got));
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'R';
}

}   // namespace

trial_outcome i_run_child_trial(std::string (*prepare)(), std::string (*judge)(),
                                const trial_bounds &bounds)
{
    trial_outcome outcome;
    int verdict_pipe[2];
    if (pipe2(verdict_pipe, O_CLOEXEC) != 0) {
        outcome.end = trial_not_started;
        outcome.error = errno;
        return outcome;
    }
    const pid_t child = fork();
    if (child < 0) {
        outcome.end = trial_not_started;
        outcome.error = errno;
        close(verdict_pipe[0]);
        close(verdict_pipe[1]);
        return outcome;
    }
    if (child == 0) {
        close(verdict_pipe[0]);
        run_in_child(verdict_pipe[1], prepare, judge, bounds.address_space_bytes);
    }
    close(verdict_pipe[1]);

    // What the child says, until its end closes the pipe or time runs out.
    std::string said;
    bool finished = false;
    bool worked_too_long = false;
    clockid_t child_cpu;
    const bool cpu_known = clock_getcpuclockid(child, &child_cpu) == 0;
    long cpu_seen = 0, cpu_seen_at = 0;
    long ran = 0;   // milliseconds the trial has run
    long long last = i_clock_ms();
    for (;;) {
        struct pollfd wait_for = {verdict_pipe[0], POLLIN, 0};
        const int ready = poll(&wait_for, 1, look_every_ms);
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
            said.append(chunk, static_cast<size_t>(got));
            continue;
        }
        const long long now = i_clock_ms();
        ran += static_cast<long>(std::min<long long>(now - last, longest_look_ms));
        last = now;
        // Without the child's processor clock the time run stands in for it.
        const long cpu = cpu_known ? cpu_ms_of(child_cpu) : ran;
        if (cpu > cpu_seen || runnable(child)) {
            cpu_seen = std::max(cpu, cpu_seen);
            cpu_seen_at = ran;
        }
        if (cpu > bounds.cpu_ms) {
            worked_too_long = true;
            break;
        }
        const bool stalled =
            ran >= bounds.stall_judged_after_ms && ran - cpu_seen_at >= bounds.stalled_ms;
        if (stalled || ran >= bounds.running_ms)
            break;
    }
    close(verdict_pipe[0]);
    if (!finished)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    const size_t space = said.find(' ');
    if (!finished) {
        outcome.end = worked_too_long ? trial_worked_too_long : trial_hung;
    } else if (WIFSIGNALED(status)) {
        outcome.end = trial_killed;
        outcome.signal_number = WTERMSIG(status);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && space != std::string::npos) {
        outcome.end = trial_judged;
        outcome.address_space_peak = std::strtoull(said.c_str(), nullptr, 10);
        outcome.verdict = said.substr(space + 1);
    }
    return outcome;
}
