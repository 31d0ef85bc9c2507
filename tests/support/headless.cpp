// SPDX-License-Identifier: MIT
// headless.cpp: starting the library without a display for the tests, and the per-test fixture.
#include "support/headless.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/base/flags.h"
#include "game/base/images.h"
#include "game/front/front_state.h"
#include "program/startup.h"
#include "recording/recorder.h"

namespace {

// Starts the library once for the whole test program and gives each test fresh globals. The
// environment is registered during static initialisation, so GoogleTest runs its SetUp before the
// first test. The fixtures then reset the game state and can put bitmaps and an archive into the
// shared globals, which TearDown frees. The free functions help tests with files, folders, child
// processes and captured streams.
class library_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        set_color_depth(16);
    }
};

const ::testing::Environment *const library =
    ::testing::AddGlobalTestEnvironment(new library_environment);

}   // namespace

// As start-up leaves a run without a recording asked for: recorded in memory.
static void start_recording_in_memory()
{
    ASSERT_EQ(begin_recording(recording_memory, ""), "");
}

void headless_test::SetUp()
{
    reset_game_state();
    start_recording_in_memory();
    release_all_keys();
    point_at(0, 0);
    buttons(0);
}

void headless_test::TearDown()
{
    if (images)
        unload_datafile(images);
    if (back_buffer)
        destroy_bitmap(back_buffer);
    if (menu_backdrop)
        destroy_bitmap(menu_backdrop);
    // make_bitmaps creates only what is null and load_archive frees what is not, so a pointer left
    // behind could be used or freed again by a later test.
    images = nullptr;
    back_buffer = nullptr;
    menu_backdrop = nullptr;
}

void headless_test::start_program_again()
{
    BITMAP *picture = back_buffer;
    BITMAP *backdrop = menu_backdrop;
    DATAFILE *archive = images;
    reset_game_state();
    start_recording_in_memory();
    back_buffer = picture;
    menu_backdrop = backdrop;
    images = archive;
    flags.screen_state = screen_intro;
}

void headless_test::load_archive(const char *path)
{
    if (images)
        unload_datafile(images);
    images = load_datafile(path);
    ASSERT_NE(images, nullptr) << path;
}

void headless_test::make_bitmaps()
{
    if (!back_buffer)
        back_buffer = create_bitmap(320, 240);
    if (!menu_backdrop)
        menu_backdrop = create_bitmap(100, 100);
    ASSERT_NE(back_buffer, nullptr);
    ASSERT_NE(menu_backdrop, nullptr);
}

void screen_test::SetUp()
{
    headless_test::SetUp();
    make_bitmaps();
    load_archive(KRELLWICK_GAME_ARCHIVE);
    flags.screen_state = screen_intro;
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string make_temp_folder()
{
    const char *base = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X's in place, so the pattern needs a writable buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/krellwick-test-XXXXXX";
    char *made = mkdtemp(&pattern[0]);
    if (!made)
        return "";
    return made;
}

temp_folder::~temp_folder()
{
    if (path.empty())
        return;
    // A test may have taken the folder's write permission away.
    std::error_code ignored;
    // The error_code overloads report a failed file operation without throwing, which from a
    // destructor would end the program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> files_in(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int in_child(const std::function<int(std::FILE *err)> &fn, std::string *err)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return -1;
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::FILE *out = ::fdopen(pipe_ends[1], "w");
        const int status = fn(out);
        // _exit does not flush stdio, so fclose must push the text into the pipe first.
        std::fclose(out);
        ::_exit(status);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    // The pipe is drained before waitpid: a child with more text than the pipe holds would
    // otherwise block in its write and never exit.
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (err)
        *err = text;
    // A child ended by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Only the pointer to the name is kept, so the name must outlive the object. The old value is
// copied, because setenv may invalidate what getenv returned.
scoped_env::scoped_env(const char *name, const char *value) : name_(name)
{
    const char *old = std::getenv(name);
    had_ = old != nullptr;
    if (had_)
        old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

scoped_env::~scoped_env()
{
    if (had_)
        setenv(name_, old_.c_str(), 1);
    else
        unsetenv(name_);
}

streams_text capture_streams(const std::function<void(std::FILE *out, std::FILE *err)> &fn)
{
    char *out_text = nullptr, *err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    std::FILE *out = open_memstream(&out_text, &out_size);
    std::FILE *err = open_memstream(&err_text, &err_size);
    fn(out, err);
    // The buffers' pointers are valid only once the streams are flushed or closed, so both are
    // closed before the text is copied. Each copy ends at the first zero byte.
    std::fclose(out);
    std::fclose(err);
    streams_text text{out_text, err_text};
    std::free(out_text);
    std::free(err_text);
    return text;
}
