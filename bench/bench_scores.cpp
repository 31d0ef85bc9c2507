// SPDX-License-Identifier: MIT
// bench_scores.cpp: the proof of the ten runs of a full high-score table, played through afresh and known from proofs.txt.
//
// The table's runs are the hunter's, each through every level and on through
// level 12 for one to ten minutes (three to twelve minutes in all), recorded
// by the program's own recorder when the benchmarks start (some seconds).
// Start-up and --scores prove the table as prove_runs does here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "game/base/flags.h"
#include "game/world/state.h"
#include "recording/recorder.h"
#include "scores/run_proof.h"
#include "scores/score_keeper.h"
#include "support/headless_program.h"
#include "support/hunt_run.h"

namespace {

// A full table in a folder of its own, made once; the folder goes when the program ends.
struct full_table {
    std::filesystem::path folder;
    score_table table;
    long long ticks = 0;   // of all ten recordings

    full_table()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("krellwick-bench-scores-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        for (int minutes = 1; minutes <= score_table_runs; minutes++) {
            scored_run run;
            run.recording = "run-" + std::to_string(minutes) + ".rec";
            const std::string file = (folder / run.recording).string();
            start_headless_program(KRELLWICK_GAME_ARCHIVE, "krellwick_bench");
            std::string problem = begin_recording(recording_record, file);
            if (problem.empty()) {
                ticks += play_hunt(minutes * 60000LL);
                run.score = world.score;
                run.level = level_for_table(world.level);
                run.ticks = flags.ticks_of_play;
                if (finish_recording(stdout, stderr) != 0)
                    problem = "the recording was not written";
            }
            if (!problem.empty()) {
                std::fprintf(stderr, "krellwick_bench: %s\n", problem.c_str());
                std::exit(1);
            }
            run.date = "2026-12-24";
            run.time = "21:14:02";
            run.name = "hunter";
            insert_run(&table, run);
        }
        // The proofs play on from the state at program start, as in the game.
        start_headless_program(KRELLWICK_GAME_ARCHIVE, "krellwick_bench");
    }
    ~full_table()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const full_table &the_table()
{
    static const full_table made;
    return made;
}

void prove(benchmark::State &state, bool afresh)
{
    const full_table &full = the_table();
    const std::string folder = full.folder.string();
    if (!afresh)
        prove_runs(folder, full.table);   // proofs.txt as the first start-up leaves it
    for (auto _ : state) {
        if (afresh) {
            state.PauseTiming();
            std::filesystem::remove(full.folder / proof_file);
            state.ResumeTiming();
        }
        const std::vector<proof_state> proofs = prove_runs(folder, full.table);
        if (std::count(proofs.begin(), proofs.end(), proof_holds) != score_table_runs) {
            state.SkipWithError("a run of the table is not proven");
            break;
        }
        benchmark::DoNotOptimize(proofs.data());
    }
    state.counters["minutes"] = double(full.ticks) / 60000.0;
}

// The ten runs' recordings played through, each in a child: what the first
// start-up after ten new runs would pay (after one new run, a tenth of it).
void prove_the_ten_runs_of_a_full_table_afresh(benchmark::State &state)
{
    prove(state, true);
}
BENCHMARK(prove_the_ten_runs_of_a_full_table_afresh)->Unit(benchmark::kSecond)->Iterations(1);

// What every other start-up and --scores pay: the ten recordings known by
// their identity in proofs.txt.
void prove_the_ten_runs_of_a_full_table(benchmark::State &state)
{
    prove(state, false);
}
BENCHMARK(prove_the_ten_runs_of_a_full_table)->Unit(benchmark::kMicrosecond);

}   // namespace
