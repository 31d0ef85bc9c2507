// SPDX-License-Identifier: MIT
// test_whole_file.cpp: a file written whole or not at all: never seen half made, nothing left by a kill or a failed write, only a recording written over.
#include "support/headless.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/i_whole_file.h"
#include "recording/recording_format.h"

namespace {

class whole_file_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
        path = folder + "/run.rec";
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        ::rmdir(folder.c_str());
    }

    std::string folder, path;
};

TEST_F(whole_file_test, the_file_appears_whole_at_commit_and_never_before)
{
    for (bool older : {true, false}) {
        SCOPED_TRACE(older ? "over an older file" : "a new file");
        if (older)
            write_file(path, "the older file\n");
        const std::vector<std::string> before = files_in(folder);
        {
            i_whole_file out;
            ASSERT_EQ(out.open(path), "");
            ASSERT_TRUE(out.write("krellwick-recording 1\n"));
            if (older) {
                EXPECT_EQ(read_file(path), "the older file\n");
            }
            if (out.temporary_path().empty()) {
                // Unnamed until whole: nothing new in the folder.
                EXPECT_EQ(files_in(folder), before);
            } else {
                std::printf("the file system of %s refuses unnamed files\n", folder.c_str());
                EXPECT_EQ(out.temporary_path().rfind(path + ".", 0), 0u)
                    << "beside the target, in its folder";
            }
            ASSERT_TRUE(out.write("end 1\n"));
            EXPECT_EQ(out.commit(), "");
        }
        EXPECT_EQ(read_file(path), "krellwick-recording 1\nend 1\n");
        EXPECT_EQ(files_in(folder), std::vector<std::string>{"run.rec"});

        // Readable as the umask allows, as any file the user makes.
        struct stat status;
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);
        std::remove(path.c_str());
    }
}

// SIGKILL in the middle of the writes: the system removes the unnamed file,
// and the older file stays as it was.
TEST_F(whole_file_test, a_program_killed_while_it_writes_leaves_nothing_behind)
{
    write_file(path, "the older file\n");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        i_whole_file out;
        if (!out.open(path).empty() || !out.write(std::string(100000, 'x')))
            ::_exit(2);
        const char named = out.temporary_path().empty() ? 'u' : 'n';
        if (::write(ready[1], &named, 1) != 1)
            ::_exit(2);
        for (int i = 0; i < 100000; i++)
            out.write(std::string(4096, 'y'));
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char named = 0;
    const bool began = ::read(ready[0], &named, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(began) << "the writer did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(read_file(path), "the older file\n");
    // Only where the file system itself refuses unnamed files is a named one left.
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) {
        for (const std::string &name : files_in(folder))
            if (name != "run.rec")
                std::remove((folder + "/" + name).c_str());
        GTEST_SKIP() << "the file system of " << folder
                     << " refuses unnamed files: a kill leaves the named one";
    }
    ::close(probe);
    EXPECT_EQ(named, 'u') << "a named file where an unnamed one can be made";
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"run.rec"});
}

// The bytes are whole but the older file cannot be replaced (here a folder
// took its place meanwhile): they stay under the name the message gives.
TEST_F(whole_file_test, a_refused_replace_keeps_the_file_under_the_name_it_gives)
{
    write_file(path, "the older file\n");
    i_whole_file out;
    ASSERT_EQ(out.open(path), "");
    ASSERT_TRUE(out.write("the whole run\n"));
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const std::string problem = out.commit();
    ASSERT_FALSE(out.kept_path().empty()) << problem;
    EXPECT_EQ(problem, "cannot replace it: Is a directory; it is kept as " + out.kept_path());
    EXPECT_EQ(out.kept_path().rfind(path + ".", 0), 0u) << "beside the target";
    EXPECT_EQ(read_file(out.kept_path()), "the whole run\n");
    out.discard();
    EXPECT_EQ(read_file(out.kept_path()), "the whole run\n") << "never removed";
    std::remove(out.kept_path().c_str());
    ::rmdir(path.c_str());
}

// Another user's file in a sticky folder (as in /tmp) could be written over
// but not replaced, so it is refused before any run begins.  Who may replace
// what needs two users: root makes the files and a child plays the other.
TEST_F(whole_file_test, a_file_that_could_not_be_replaced_is_refused_at_open)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make files of two users";
    const uid_t player = 65534;   // nobody
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    const std::string shared = folder + "/shared";
    struct {
        mode_t folder_mode;
        uid_t owner;
        const char *expected;
    } cases[] = {
        {01777, 0, "it belongs to another user in a sticky folder, so it could not be replaced"},
        {01777, player, ""},
        {0777, 0, ""},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(::mkdir(shared.c_str(), c.folder_mode), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
        const std::string target = shared + "/run.rec";
        write_file(target, "the older file\n");
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        std::string problem;
        const int status = in_child(
            [&](std::FILE *answer) {
                if (::setgid(player) != 0 || ::setuid(player) != 0)
                    return 2;
                i_whole_file out;
                return std::fputs(out.open(target).c_str(), answer) >= 0 && std::fflush(answer) == 0
                           ? 0
                           : 2;
            },
            &problem);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(problem, c.expected)
            << "folder " << std::oct << c.folder_mode << ", owner " << std::dec << c.owner;
        EXPECT_EQ(read_file(target), "the older file\n");
        std::remove(target.c_str());
        ::rmdir(shared.c_str());
    }
}

TEST_F(whole_file_test, a_file_not_committed_leaves_nothing_and_the_older_file_as_it_was)
{
    write_file(path, "the older file\n");
    {
        i_whole_file out;
        ASSERT_EQ(out.open(path), "");
        out.write("half a recording");
    }
    EXPECT_EQ(read_file(path), "the older file\n");
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"run.rec"});
}

TEST_F(whole_file_test, a_folder_a_device_or_a_missing_folder_is_refused_at_once)
{
    i_whole_file out;
    EXPECT_EQ(out.open(folder), "it is a folder");
    EXPECT_EQ(out.open("/dev/null"), "it is not a regular file");
    EXPECT_EQ(out.open(folder + "/no/such.rec"),
              "cannot create a file beside it: No such file or directory");
    EXPECT_TRUE(files_in(folder).empty());
}

TEST_F(whole_file_test, recording_writes_over_nothing_but_a_recording_or_an_empty_file)
{
    struct {
        const char *what;
        const char *contents;   // null: no file
        bool refused;
    } cases[] = {
        {"no file", nullptr, false},
        {"an empty file", "", false},
        {"a recording", "krellwick-recording 1\ngame 1.0\nplay 1\nend 1\n", false},
        {"one cut short", "krellwick-recording 1\n", false},
        {"text", "[graphics]\nfullscreen = 0\n", true},
        {"an archive's first bytes", "slh.ALL.\0\0\0\x14", true},
        {"a first line that stops inside the name", "krellwick-rec", true},
    };
    for (const auto &c : cases) {
        std::remove(path.c_str());
        if (c.contents)
            write_file(path, c.contents);
        const std::string problem = check_record_over(path);
        EXPECT_EQ(!problem.empty(), c.refused) << c.what << ": " << problem;
    }
    std::remove(path.c_str());
    // Not a regular file: the writer refuses it in its own words, and a named
    // pipe is not waited on.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(check_record_over(path), "");
    i_whole_file out;
    EXPECT_EQ(out.open(path), "it is not a regular file");
}

// A full disk, as the file-size limit makes one: the write fails, the
// commit says why, and nothing is left behind.
TEST_F(whole_file_test, a_write_that_fails_is_reported_and_leaves_no_file)
{
    i_whole_file out;
    ASSERT_EQ(out.open(path), "");
    struct rlimit old_limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool first = out.write(std::string(60, 'x'));
    const bool second = out.write(std::string(60, 'y'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(out.error(), "File too large");
    EXPECT_EQ(out.commit(), "File too large");
    EXPECT_TRUE(files_in(folder).empty());
}

}   // namespace
