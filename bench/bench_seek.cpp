// SPDX-License-Identifier: MIT
// bench_seek.cpp: the replay's seeks in a recording of an hour: its snapshots made ahead, a seek anywhere to its first frame, a seek beyond the snapshots.
//
// The recording is the hunter's run through every level and on through
// level 12 for an hour in all, recorded by the program's own recorder when
// the benchmarks start (a few seconds).  A seek's first frame is the seek and
// the frame drawn after it, headless, with the game's own archive.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "game/base/flags.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "recording/seek.h"
#include "support/drive.h"
#include "support/headless_program.h"
#include "support/hunt_run.h"
#include "support/seed.h"

namespace {

using bench_clock = std::chrono::steady_clock;

// Level 12 long enough that the whole run passes an hour.
const long long level_12_ticks = 3500000;

void start_fresh()
{
    start_headless_program(KRELLWICK_GAME_ARCHIVE, "krellwick_bench");
}

// The hour's recording, made once; its folder goes when the program ends.
const std::string &hour_recording()
{
    struct made_recording {
        std::filesystem::path folder;
        std::string file;
        made_recording()
        {
            folder = std::filesystem::temp_directory_path() /
                     ("krellwick-bench-" + std::to_string(getpid()));
            std::filesystem::create_directories(folder);
            file = (folder / "hour.rec").string();
            start_fresh();
            std::string problem = begin_recording(recording_record, file);
            if (problem.empty()) {
                play_hunt(level_12_ticks);
                if (finish_recording(stdout, stderr) != 0)
                    problem = "the recording was not written";
            }
            if (!problem.empty()) {
                std::fprintf(stderr, "krellwick_bench: %s\n", problem.c_str());
                std::exit(1);
            }
        }
        ~made_recording()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    };
    static const made_recording made;
    return made.file;
}

// The hour's replay begun at its first tick, with the snapshot of tick 0.
void begin_hour_replay()
{
    const std::string &file = hour_recording();
    start_fresh();
    const std::string problem = begin_recording(recording_replay, file);
    if (!problem.empty()) {
        std::fprintf(stderr, "krellwick_bench: %s\n", problem.c_str());
        std::exit(1);
    }
    keep_snapshot_if_due();
}

void note_snapshots(benchmark::State &state)
{
    state.counters["minutes"] = double(recording_length()) / 60000.0;
    state.counters["snapshots"] = double(snapshots_held());
    state.counters["spacing_s"] = double(snapshot_spacing()) / 1000.0;
    state.counters["MiB"] = double(snapshot_bytes_held()) / (1024.0 * 1024.0);
}

// Every snapshot of the hour, as the replay makes them ahead between its
// frames (there a few milliseconds a frame, here all at once).
void index_one_hour(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        begin_hour_replay();
        state.ResumeTiming();
        make_every_snapshot();
    }
    note_snapshots(state);
}
BENCHMARK(index_one_hour)->Unit(benchmark::kSecond);

// A seek to a tick anywhere in the hour, from wherever the last one went,
// and the frame drawn there: what a viewer's key costs once the snapshots
// are made.  longest_ms is the slowest of them all.
void seek_anywhere(benchmark::State &state)
{
    begin_hour_replay();
    make_every_snapshot();
    std::mt19937 rng(test_seed(23));
    double longest = 0;
    for (auto _ : state) {
        const int64_t tick = int64_t(rng() % uint64_t(recording_length()));
        const bench_clock::time_point start = bench_clock::now();
        seek_replay(tick);
        finish_seek();
        draw_frame(back_buffer);
        longest = std::max(
            longest, std::chrono::duration<double, std::milli>(bench_clock::now() - start).count());
    }
    state.counters["longest_ms"] = longest;
    note_snapshots(state);
}
BENCHMARK(seek_anywhere)->Unit(benchmark::kMillisecond)->Iterations(2000);

// A seek that many minutes on from the start before any snapshot is made
// ahead: the replay plays there from where it stands.  What a key costs in
// the first seconds of watching, until the snapshots ahead reach so far.
void seek_beyond_the_snapshots(benchmark::State &state)
{
    const int64_t ticks = state.range(0) * 60000;
    for (auto _ : state) {
        state.PauseTiming();
        begin_hour_replay();
        state.ResumeTiming();
        seek_replay(ticks);
        finish_seek();
        draw_frame(back_buffer);
    }
    state.counters["ticks/s"] =
        benchmark::Counter(double(ticks) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(seek_beyond_the_snapshots)
    ->ArgName("minutes")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

}   // namespace
