// SPDX-License-Identifier: MIT
// i_process.cpp: descriptors 0 to 2 made sure of, the signals ignored at start kept so, standard output checked at exit.
#include "platform/i_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/i_message.h"

namespace {

sigset_t ignored_at_start;

// Closes standard output as the very last thing, so that the error of a
// write still buffered is seen too.
void close_standard_output()
{
    const bool failed_before = std::ferror(stdout) != 0;
    errno = 0;
    const bool failed_now = std::fclose(stdout) != 0;
    if (!failed_before && !failed_now)
        return;
    const int error = errno;
    std::string message = "cannot write to standard output";
    if (failed_now && error != 0)
        message += std::string(": ") + std::strerror(error);
    say(stderr, message);
    _exit(1);
}

}   // namespace

void i_settle_process()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the closed one.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd)
            _exit(1);
    }

    sigemptyset(&ignored_at_start);
    for (int s = 1; s < SIGRTMIN; s++) {
        struct sigaction now;
        if (sigaction(s, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == SIG_IGN)
            sigaddset(&ignored_at_start, s);
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);

    // Registered first, so it runs last, after the library's shutdown.
    std::atexit(close_standard_output);
}

bool i_ignored_at_start(int signal_number)
{
    return sigismember(&ignored_at_start, signal_number) == 1;
}

void i_keep_numbers_plain()
{
    std::setlocale(LC_NUMERIC, "C");
}

std::string i_program_path()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || !program.is_absolute() ? "" : program.string();
}

std::string i_working_folder()
{
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? "" : here.string();
}
