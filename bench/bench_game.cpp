// SPDX-License-Identifier: MIT
// bench_game.cpp: the game's hot paths: a game tick and frame of levels 12 and 0, an intro frame, a 300-tick catch-up, the frame scaled for the display; and start-up's archive check.
//
// The library runs headless (SYSTEM_NONE): frames go into the 320 x 240 back
// buffer in memory, with the real images.dat, and nothing is shown.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/archive_check.h"
#include "game/base/flags.h"
#include "game/tick.h"
#include "game/world/state.h"
#include "platform/i_picture_scale.h"
#include "program/loop.h"
#include "support/drive.h"
#include "support/headless_program.h"

namespace {

// Ticks before measuring, so that every particle has been recycled at
// least once: a layer-A disc rises for about 11 000 ticks.
const int settling_ticks = 20000;

// Program-start state with the bitmaps and the game's own archive.
void start_fresh()
{
    start_headless_program(KRELLWICK_GAME_ARCHIVE, "krellwick_bench");
}

// A level in play: its briefing over, all its enemies alive and jumping
// with M held, the pointer at the right of the picture, and the particles
// settled into their steady cycle.
void settle_in_level(int n)
{
    start_fresh();
    enter_level(n);
    hold(game_key_m);
    point_at(250, 150);
    play(settling_ticks);
}

// Level 12 is the goal; level 0, with its one enemy, is the level the
// window measurement of the real program plays.  The update alone, as
// tools/count_instructions.py counts it.
void game_tick(benchmark::State &state)
{
    settle_in_level(static_cast<int>(state.range(0)));
    for (auto _ : state)
        update_tick(held_command());
    state.counters["enemies_left"] = world.enemies_left;
}
BENCHMARK(game_tick)->ArgName("level")->Arg(12)->Arg(0);

void game_frame(benchmark::State &state)
{
    settle_in_level(static_cast<int>(state.range(0)));
    // The first frame works out the particles' shapes, once a run.
    draw_frame(back_buffer);
    for (auto _ : state)
        draw_frame(back_buffer);
}
BENCHMARK(game_frame)->ArgName("level")->Arg(12)->Arg(0)->Unit(benchmark::kMicrosecond);

// Half a minute into the intro, with the story in the middle of the picture.
void intro_frame(benchmark::State &state)
{
    start_fresh();
    flags.screen_state = screen_intro;
    play(30000);
    for (auto _ : state)
        draw_frame(back_buffer);
}
BENCHMARK(intro_frame)->Unit(benchmark::kMicrosecond);

// The updates the loop runs back to back after a 300 ms stall.
void level_12_catch_up_300_ticks(benchmark::State &state)
{
    settle_in_level(12);
    for (auto _ : state)
        play(300);
}
BENCHMARK(level_12_catch_up_300_ticks)->Unit(benchmark::kMicrosecond);

// A level-0 frame scaled into a 32-bit display picture in memory the size of
// the window, as i_show_frame scales it into the screen's own lines: each row
// widened once, then copied scale times, through the cache or with streaming
// stores.  With cold:1 a 64 MiB sweep (untimed) goes before each frame, as the
// X server's copy of a large frame into its own screen does on the machine;
// with cold:0 the display picture stays in the cache from frame to frame.
// The bytes are those written to the display picture.
void show_frame(benchmark::State &state)
{
    settle_in_level(0);
    draw_frame(back_buffer);
    const int scale = static_cast<int>(state.range(0));
    const row_copy copy = state.range(1) ? row_copy_streaming : row_copy_cached;
    static std::vector<uint32_t> colours(65536);
    for (size_t c = 0; c < colours.size(); c++)
        colours[c] = uint32_t(c * 0x10001u);
    const bool cold = state.range(2) != 0;
    static std::vector<uint8_t> sweep(64 << 20);
    BITMAP *display = create_bitmap_ex(32, 320 * scale, 240 * scale);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (size_t i = 0; i < sweep.size(); i += 64)
                sweep[i]++;
            state.ResumeTiming();
        }
        i_scale_picture(back_buffer, display, scale, colours.data(), copy, lines_direct,
                        {0, back_buffer->h});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * display->w * display->h * 4);
    destroy_bitmap(display);
}
BENCHMARK(show_frame)
    ->ArgNames({"scale", "streaming", "cold"})
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The archive check forks, and a fork copies the page tables of the whole
// process: from the benchmark process, after the other benchmarks have grown
// it (the hour's recording, its snapshots), the same check took three times
// as long and its child's peak was 90 MiB, not 3.  So the check runs in a
// small helper process, forked at the start of main before anything is
// loaded, as small as the game is when it checks its archive at start-up:
// each iteration asks it for one check through a pipe and takes the time it
// measured.
struct archive_answer {
    int64_t ns;            // the check's own time
    long child_peak_kib;   // the largest trial child's peak so far
    char problem[200];     // "" when the archive passed
};

struct archive_helper {
    int ask = -1, answer = -1;
    pid_t pid = -1;
} helper;

void serve_archive_checks(int ask, int answer)
{
    char request;
    while (read(ask, &request, 1) == 1) {
        archive_answer reply = {};
        const auto start = std::chrono::steady_clock::now();
        const std::string problem = check_archive(KRELLWICK_GAME_ARCHIVE);
        reply.ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
        rusage children;
        getrusage(RUSAGE_CHILDREN, &children);
        reply.child_peak_kib = children.ru_maxrss;
        std::snprintf(reply.problem, sizeof reply.problem, "%s", problem.c_str());
        if (write(answer, &reply, sizeof reply) != sizeof reply)
            break;
    }
    _exit(0);
}

void start_archive_helper()
{
    int asks[2], answers[2];
    if (pipe(asks) != 0 || pipe(answers) != 0)
        return;
    helper.pid = fork();
    if (helper.pid == 0) {
        close(asks[1]);
        close(answers[0]);
        serve_archive_checks(asks[0], answers[1]);
    }
    close(asks[0]);
    close(answers[1]);
    helper.ask = asks[1];
    helper.answer = answers[0];
}

void stop_archive_helper()
{
    if (helper.pid <= 0)
        return;
    close(helper.ask);
    close(helper.answer);
    waitpid(helper.pid, nullptr, 0);
}

// Start-up's check of the real images.dat: the file read into sealed memory
// and the library's trial load of it in a child process, timed in the helper.
// The peak is the largest child's resident memory.
void archive_check(benchmark::State &state)
{
    archive_answer reply = {};
    for (auto _ : state) {
        const char request = 1;
        if (helper.pid <= 0 || write(helper.ask, &request, 1) != 1 ||
            read(helper.answer, &reply, sizeof reply) != sizeof reply) {
            state.SkipWithError("the archive check's helper process is not there");
            break;
        }
        if (reply.problem[0]) {
            state.SkipWithError(reply.problem);
            break;
        }
        state.SetIterationTime(double(reply.ns) / 1e9);
    }
    state.counters["child_peak_KiB"] = static_cast<double>(reply.child_peak_kib);
}
BENCHMARK(archive_check)->UseManualTime()->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv)
{
    start_archive_helper();
    start_headless_library("krellwick_bench");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stop_archive_helper();
    return 0;
}
